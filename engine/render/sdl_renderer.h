// The SDL2 drawing back end: an accelerated renderer for a window, or SDL's
// software rasteriser drawing into a picture in memory (headless host,
// tests, render targets). Design space (origin bottom left) is stretched
// over the pixels with exact fit and y flipped, or, when asked, keeps its
// shape with bars around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {
namespace detail {
struct RectCopy;
}

class SdlRenderer final : public Renderer {
 public:
  // An off-screen picture of width x height pixels; nothing when SDL cannot
  // make one.
  static std::unique_ptr<SdlRenderer> createSoftware(int width, int height, Size designSize);
  // Draws into `window` (which must outlive the renderer) with an
  // accelerated renderer, or SDL's software one when no accelerated driver works.
  static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, Size designSize,
                                                      bool vsync);

  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void setDesignSize(Size designSize) { designSize_ = designSize; }
  Size designSize() const { return designSize_; }
  // Off (the default): the design area is stretched over the whole output.
  // On: it keeps its shape, as large as fits and centred; the bars around it
  // keep beginFrame's clear colour. Takes effect at the next beginFrame.
  void setKeepsDesignShape(bool keep) { keepShape_ = keep; }
  // Where the design area is drawn, in output pixels (origin top left).
  Rect designArea() const { return area_; }
  // SDL's software rasteriser draws (off-screen, or a window without GL).
  bool isSoftware() const { return software_; }
  std::string driverName() const;

  // Clears to `clear` and forgets any clip left over. The clear is left out
  // when the frame's first draw covers the whole output with opaque pixels
  // (a full-screen sky): the picture is the same, one fill less.
  void beginFrame(Color4B clear);
  // Shows the frame in the window; nothing for an off-screen picture.
  void endFrame();
  // What has been drawn so far.
  Image readPixels() const;
  // Batches of triangles handed to SDL since beginFrame. A draw that can
  // change no pixel (squashed flat, as a popped balloon at scale 0, or wholly
  // outside the picture or the clip) is not handed over at all.
  int drawCalls() const { return drawCalls_; }

  void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, BlendMode blend) override;
  // The design area's pixels per design unit, as of the last beginFrame:
  // the larger of the two ways when stretched unevenly.
  float pixelScale() const override;
  void pushClip(const Rect& designRect) override;
  void popClip() override;

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize);
  SDL_Texture* textureFor(const Texture& texture);
  void drawCopy(SDL_Texture* texture, const detail::RectCopy& copy, BlendMode blend);
  void applyClip();
  void updateOutputSize();
  void clearIfPending() const;

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // owned; only for the software renderer
  bool software_ = false;
  Color4B clear_;
  mutable bool clearPending_ = false;
  Size designSize_;
  int outW_ = 0;
  int outH_ = 0;
  bool keepShape_ = false;
  Rect area_;        // the design area in the output, whole pixels
  Rect clipPixels_;  // what may be drawn, in the design area's pixels
  int drawCalls_ = 0;
  std::vector<Rect> clips_;  // intersected, design space
  // Uploaded textures check this before destroying their SDL_Texture, which
  // SDL frees by itself together with the renderer.
  std::shared_ptr<int> alive_;
  std::vector<std::uint8_t> scratch_;
  std::vector<SDL_Vertex> split_;  // software renderer: triangles cut small
};

}  // namespace engine

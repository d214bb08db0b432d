// A decoded picture. Pixels are kept on the CPU (so sizes are known and tests
// run without any drawing device) and uploaded lazily by the back end that
// draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

class Texture {
 public:
  // RGBA8, straight alpha, rows top to bottom.
  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  const std::string& name() const { return name_; }
  const std::vector<std::uint8_t>& pixels() const { return rgba_; }
  // True for the stand-in made when a picture could not be read.
  bool isPlaceholder() const { return placeholder_; }
  void markPlaceholder() { placeholder_ = true; }

  // A width x height picture of one colour, in pixels.
  static std::shared_ptr<Texture> solid(int width, int height, Color4B colour, std::string name);

  // Decodes PNG/JPEG bytes; nothing when they are not a picture, and then
  // `why` (when given) says what is wrong with them. Bounded in time and
  // memory by the size of the bytes, whatever they hold. Any thread.
  static std::shared_ptr<Texture> fromEncoded(const std::uint8_t* data, std::size_t size,
                                              const std::string& name,
                                              std::string* why = nullptr);

  // Back-end data (for instance an SDL_Texture per renderer); opaque here.
  struct BackendData {
    virtual ~BackendData() = default;
  };
  BackendData* backendData(const void* owner) const;
  void setBackendData(const void* owner, std::unique_ptr<BackendData> data) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  std::string name_;
  bool placeholder_ = false;
  mutable const void* backendOwner_ = nullptr;
  mutable std::unique_ptr<BackendData> backend_;
};

using TexturePtr = std::shared_ptr<Texture>;

// The process's texture cache: a file is decoded once, and kept while it
// fits. A missing or broken picture is logged with its name and stands in
// as a placeholder, so a caller always gets a texture.
//
// A child goes back and forth between the title, the level screen and a
// game all day: the pictures of a screen let go stay decoded, so that coming
// back decodes nothing, within a budget of bytes of pixels. Over it, the
// pictures least recently asked for go first; those held by anything but
// the cache (on screen, or in an atlas that is) and those listed for the
// coming screens (preload) never go.
class TextureCache {
 public:
  // Every screen's pictures together come to some 52 MB of pixels, so the
  // game keeps them all, on every host: the desktop, the Java side's
  // library, and the web page (whose heap starts at 128 MB and never
  // shrinks, so a picture read again would cost as much memory as one kept).
  static constexpr std::size_t kDefaultBudgetBytes = 64u << 20;

  static TextureCache& shared();

  TexturePtr addImage(const std::string& fileName);
  // Registers an already decoded texture under a key (particle data, render targets).
  void add(const std::string& key, TexturePtr texture);
  TexturePtr find(const std::string& key) const;
  void removeAll();
  std::size_t count() const;
  // Drops every texture that nothing but the cache holds, and says how many,
  // whatever the budget (pictures listed by the last preload stay).
  // They are freed at the next frame starts, a few at each (a fraction of a
  // millisecond's worth, at least one; removeAll frees at once).
  std::size_t removeUnused();
  // Drops pictures that nothing but the cache holds, least recently used
  // first, until the cache is within its budget, and says how many; those
  // listed by the last preload stay. Freed like removeUnused's. Runs by
  // itself at the end of every frame that let a screen go, and with every
  // preload.
  std::size_t trimToBudget();
  void setBudgetBytes(std::size_t bytes);
  std::size_t budgetBytes() const;
  // Pictures decoded from their bytes since the process started, on any
  // thread, broken ones included: a screen built from the cache adds none.
  std::uint64_t decodes() const;
  // Bytes of pixels the cache holds.
  std::size_t bytes() const;

  // Decodes the named pictures on a worker thread, ahead of the screen that
  // will ask for them, so that building it does not wait on PNG decoding.
  // Each decoded picture comes back as a task given to `handBack` (from the
  // worker); the caller runs it on the main thread between frames (the
  // director's post), and only then does the picture join the cache. A
  // picture already cached or asked for meanwhile is kept as it is, so what
  // a screen shows never depends on the worker's timing. Missing or broken
  // files are left to addImage, which reports them as always. Pictures
  // preloaded and not yet asked for survive the end-of-screen sweep until
  // the next preload names others.
  void preload(const std::vector<std::string>& fileNames,
               std::function<void(std::function<void()>)> handBack);
  // Starts reading those of the named pictures the cache lacks, several at
  // once on short-lived threads, for a screen about to be built (those the
  // worker did not get to in time), and returns at once: the build goes on
  // meanwhile, and addImage or find of one of them waits for that one only.
  // finishImages (or the next addImages) waits for the rest and puts them in
  // the cache. The pictures are the same as addImage's, one by one. Pictures
  // that are missing or broken, and those the worker is decoding already,
  // are left to addImage. Like preloaded ones, they outlive the sweep until
  // the next preload names others. Main thread only.
  void addImages(const std::vector<std::string>& fileNames);
  void finishImages();
  // Pictures handed to preload whose results have not joined the cache yet.
  std::size_t preloadsPending() const;
  // Waits until the worker has decoded every picture handed to preload so
  // far; their hand-backs are given to `handBack` by then (the next frame
  // runs them). Decoding is bounded by the files' sizes, so this wait is
  // too. For tests and shutdown paths; a screen never needs it.
  void waitForPreloads() const;
};

}  // namespace engine

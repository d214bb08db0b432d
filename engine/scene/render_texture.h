// An off-screen picture of W x H pixels that nodes are drawn into, one
// design unit per pixel with the origin at the lower left. It shows its
// picture when placed in the tree and saves it as PNG in the writable folder.
#pragma once

#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class SdlRenderer;

class RenderTexture : public Node {
 public:
  // Nothing when the size is not positive or too large to hold.
  static std::shared_ptr<RenderTexture> create(int width, int height);

  RenderTexture();
  ~RenderTexture() override;

  // Starts drawing, clearing to `clear` (transparent unless given).
  void begin(Color4B clear = Color4B{0, 0, 0, 0});
  // Draws `node` and its subtree with the node's own transform, as though
  // its parent stood at the picture's lower left corner unscaled.
  void visitNode(Node& node);
  // Finishes drawing; the picture becomes what texture() and image() give.
  void end();

  const TexturePtr& texture() const { return texture_; }
  const Image& image() const { return image_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }

  // Writes the picture as PNG named `fileName` in Files::writablePath()
  // (through a temporary file, so a reader never sees half a picture).
  // False, with a log line, when it cannot be written.
  bool saveToFile(const std::string& fileName);

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<SdlRenderer> target_;
  bool drawing_ = false;
  Image image_;
  TexturePtr texture_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine

// A nine-slice picture: the four corners keep their size when the sprite is
// resized, the edges stretch along one axis and the centre along both.
#pragma once

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class Scale9Sprite : public Node {
 public:
  // `capInsets` is the stretchable centre in the picture's pixels (origin
  // top left), e.g. (5, 5, 1, 1): 5-pixel corners around a 1-pixel centre.
  // An empty rectangle takes the middle third.
  static std::shared_ptr<Scale9Sprite> create(const std::string& fileName, Rect capInsets);
  static std::shared_ptr<Scale9Sprite> createWithTexture(TexturePtr texture, Rect capInsets);

  Scale9Sprite();

  void setCapInsets(Rect capInsets);
  Rect capInsets() const { return capInsets_; }
  const TexturePtr& texture() const { return texture_; }
  // The drawn size; when it is smaller than two corners the corners shrink
  // proportionally.
  void setPreferredSize(Size size) { setContentSize(size); }

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  TexturePtr texture_;
  Rect capInsets_;
};

using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

}  // namespace engine

// A picture in the tree. Its content size is the picture's (or the chosen
// part of it); its anchor is its centre; colour and opacity tint its own
// drawing only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite : public Node {
 public:
  // A missing or broken file gives the texture cache's placeholder, never
  // a null sprite.
  static std::shared_ptr<Sprite> create(const std::string& fileName);
  static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);
  // `rect` in the picture's pixels, origin at its top left.
  static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture, Rect rect);

  Sprite();

  // Replaces the picture; the content size follows the new picture.
  void setTexture(TexturePtr texture);
  void setTexture(const std::string& fileName);
  const TexturePtr& texture() const { return texture_; }

  // The part of the picture drawn, in pixels (origin top left); the content
  // size becomes its size.
  void setTextureRect(Rect rect);
  Rect textureRect() const { return rect_; }

  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode blendMode() const { return blend_; }

  void setFlippedX(bool flipped) { flipX_ = flipped; }
  void setFlippedY(bool flipped) { flipY_ = flipped; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  void draw(Renderer& renderer, const AffineTransform& world) override;

 protected:
  // Colour and opacity as one vertex colour.
  Color4B drawColor() const { return Color4B{color_.r, color_.g, color_.b, opacity_}; }

  TexturePtr texture_;
  Rect rect_;
  BlendMode blend_ = BlendMode::Alpha;
  bool flipX_ = false;
  bool flipY_ = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine

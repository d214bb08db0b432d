/*
 * Draws a texture, or a rectangle of it, as one tinted quad. The factories and setters all end in
 * setTextureRect(), which sets the source rectangle and the content size together. draw() takes
 * its size from the rectangle, so a later setContentSize() moves the anchor's pivot but does not
 * stretch the picture.
 */
#include "engine/scene/sprite.h"

namespace engine {

Sprite::Sprite() {
  anchor_ = Vec2(0.5f, 0.5f);
}

std::shared_ptr<Sprite> Sprite::create(const std::string& fileName) {
  return createWithTexture(TextureCache::shared().addImage(fileName));
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
  auto sprite = makeNode<Sprite>();
  if (sprite) sprite->setTexture(std::move(texture));
  return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture, Rect rect) {
  auto sprite = makeNode<Sprite>();
  if (!sprite) return nullptr;
  sprite->texture_ = std::move(texture);
  sprite->setTextureRect(rect);
  return sprite;
}

void Sprite::setTexture(TexturePtr texture) {
  texture_ = std::move(texture);
  // Without a texture the rectangle and content size become empty.
  setTextureRect(texture_ ? Rect(Vec2(), texture_->size()) : Rect());
}

void Sprite::setTexture(const std::string& fileName) {
  setTexture(TextureCache::shared().addImage(fileName));
}

void Sprite::setTextureRect(Rect rect) {
  rect_ = rect;
  setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
  if (rect_.isEmpty()) return;
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
  float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
  // Swapped edges make the extent negative, which mirrors the picture in place: 0.25 to 0.75
  // becomes start 0.75, width -0.5.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  renderer.drawQuad(texture_.get(), world, rect_.size, Rect(u0, v0, u1 - u0, v1 - v0), drawColor(),
                    blend_);
}

}  // namespace engine

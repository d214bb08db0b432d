/*
 * Shows one of two pictures, tests points against the button's shape and runs its handler. The
 * pressed flag is set from outside through selected() and unselected() and only chooses the
 * picture; activate() looks at the enabled flag and the handler, not at the pressed state. The
 * normal picture sets the content size, which the hit test and the placing of the selected picture
 * both use.
 */
#include "engine/scene/menu_item_image.h"

#include "engine/render/renderer.h"

namespace engine {

MenuItemImage::MenuItemImage() {
  anchor_ = Vec2(0.5f, 0.5f);
}

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalImage,
                                                     const std::string& selectedImage,
                                                     Handler handler) {
  auto item = makeNode<MenuItemImage>();
  if (!item) return nullptr;
  item->setNormalImage(normalImage);
  // Without a selected picture the normal one stands in, so a press changes nothing on screen.
  item->setSelectedImage(selectedImage.empty() ? normalImage : selectedImage);
  item->handler_ = std::move(handler);
  return item;
}

void MenuItemImage::setNormalImage(const std::string& fileName) {
  normal_ = TextureCache::shared().addImage(fileName);
  setContentSize(normal_->size());
}

void MenuItemImage::setSelectedImage(const std::string& fileName) {
  selected_ = TextureCache::shared().addImage(fileName);
}

void MenuItemImage::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Enabling the item again does not bring the pressed look back.
  if (!enabled) pressed_ = false;
}

void MenuItemImage::activate() {
  if (!enabled_ || !handler_) return;
  // The handler may take the item out of the tree (a screen that leaves);
  // keep it and the handler alive until the call returns.
  auto keep = shared_from_this();
  Handler handler = handler_;
  handler(*this);
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& world) {
  const TexturePtr& picture = pressed_ && selected_ ? selected_ : normal_;
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
  // The selected picture is drawn centred over the normal one's box.
  const Size size = picture->size();
  // With a 100 x 40 box and a 120 x 50 selected picture the shift is (-10, -5), so it sticks out
  // equally on opposite sides.
  const AffineTransform centred =
      world * AffineTransform{1,
                              0,
                              0,
                              1,
                              (contentSize_.width - size.width) * 0.5f,
                              (contentSize_.height - size.height) * 0.5f};
  renderer.drawQuad(picture.get(), centred, size, Rect(0, 0, 1, 1),
                    Color4B{color_.r, color_.g, color_.b, opacity_}, BlendMode::Alpha);
}

bool MenuItemImage::hitsLocal(Vec2 local) const {
  const Rect box = localBounds();
  // Edges count, as for a box.
  if (!box.containsPoint(local)) return false;
  if (!round_) return true;
  const float rx = box.size.width / 2.0f;
  const float ry = box.size.height / 2.0f;
  // An empty box has no disc, and this keeps the divisions below away from zero.
  if (rx <= 0.0f || ry <= 0.0f) return false;
  // Offsets are measured in radii from the centre. In a 100 x 50 box at the origin, (90, 45) gives
  // 0.8 and 0.8, whose squares add up to 1.28: inside the box but off the disc.
  const float dx = (local.x - box.midX()) / rx;
  const float dy = (local.y - box.midY()) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

}  // namespace engine

// A button made of two pictures: the normal one, and the selected one shown
// while a finger is on it. A tap (finger down and up on the item) calls its
// handler with the item itself, so one handler can serve many items and tell
// them apart by tag. A disabled item ignores touches.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class MenuItemImage : public Node {
 public:
  using Handler = std::function<void(MenuItemImage& item)>;

  static std::shared_ptr<MenuItemImage> create(const std::string& normalImage,
                                               const std::string& selectedImage,
                                               Handler handler = {});

  MenuItemImage();

  // Replaces a picture (a music switch showing "off"); the content size
  // follows the normal picture.
  void setNormalImage(const std::string& fileName);
  void setSelectedImage(const std::string& fileName);
  const TexturePtr& normalTexture() const { return normal_; }
  const TexturePtr& selectedTexture() const { return selected_; }

  void setHandler(Handler handler) { handler_ = std::move(handler); }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return pressed_; }

  // Driven by the menu.
  void selected() { pressed_ = true; }
  void unselected() { pressed_ = false; }
  // Calls the handler when the item is enabled.
  void activate();

  // A round button takes touches on the disc it shows (the ellipse inscribed
  // in its picture), not on the transparent corners of its square.
  void setRound(bool round) { round_ = round; }
  bool isRound() const { return round_; }
  // Whether a point in the item's own space lies on the button.
  bool hitsLocal(Vec2 local) const;

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  TexturePtr normal_;
  TexturePtr selected_;
  Handler handler_;
  bool enabled_ = true;
  bool pressed_ = false;
  bool round_ = false;
};

using MenuItemImagePtr = std::shared_ptr<MenuItemImage>;

}  // namespace engine

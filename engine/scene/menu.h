// A layer of image buttons that does its own hit testing: a finger that goes
// down on an enabled, visible item selects it; moving off deselects it and
// moving back selects it again; lifting the finger on it taps it. Items are
// tested top of the drawing order first, and disabled ones are passed over.
// A hidden menu (or one under a hidden parent) ignores touches.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/menu_item_image.h"

namespace engine {

class Menu : public Layer {
 public:
  // The items are added in order (equal z, so later ones draw on top). The
  // menu stands at (0, 0), so item positions are design positions.
  static std::shared_ptr<Menu> create(const std::vector<MenuItemImagePtr>& items = {});

  bool init() override;

  void addItem(const MenuItemImagePtr& item);
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  // The enabled, visible item under a design-space point; null for none.
  MenuItemImage* itemForTouch(Vec2 designPoint);
  // The visible item drawn under a design-space point, enabled or not; null
  // for none. A scene under the menu asks this so that a tap on a button
  // (even one that does not answer yet) is not also a tap on what lies behind.
  MenuItemImage* itemAt(Vec2 designPoint, bool enabledOnly = false);
  // Points (design space) where the menu gives way to what lies under it:
  // its items take no touch there.
  using GiveWay = std::function<bool(Vec2 designPoint)>;
  void setGiveWay(GiveWay giveWay) { giveWay_ = std::move(giveWay); }

  void onTouchesBegan(const std::vector<Touch>& touches) override;
  void onTouchesMoved(const std::vector<Touch>& touches) override;
  void onTouchesEnded(const std::vector<Touch>& touches) override;
  void onTouchesCancelled(const std::vector<Touch>& touches) override;
  void onExit() override;

 private:
  bool acceptsTouches() const;
  const Touch* trackedTouch(const std::vector<Touch>& touches) const;
  void release();

  bool enabled_ = true;
  GiveWay giveWay_;
  // The item being pressed and the finger pressing it; weak, so an item
  // removed meanwhile is never touched again.
  std::weak_ptr<MenuItemImage> pressed_;
  int finger_ = -1;
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace engine

/*
 * Follows one finger from press to tap over a list of image items. A touch that begins on an item
 * stores the item and the finger together, moves switch its selected look on and off, and the end
 * of the touch activates it if the finger is still over it. Both values are cleared together in
 * release(), which every way of ending a press goes through.
 */
#include "engine/scene/menu.h"

namespace engine {

std::shared_ptr<Menu> Menu::create(const std::vector<MenuItemImagePtr>& items) {
  auto menu = makeNode<Menu>();
  if (!menu) return nullptr;
  for (const auto& item : items) menu->addItem(item);
  return menu;
}

bool Menu::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  return true;
}

void Menu::addItem(const MenuItemImagePtr& item) {
  if (item) addChild(item);
}

void Menu::setEnabled(bool enabled) {
  enabled_ = enabled;
  // A press under way is dropped, so lifting the finger later taps nothing.
  if (!enabled) release();
}

bool Menu::acceptsTouches() const {
  if (!enabled_ || !visible_) return false;
  for (const Node* p = parent(); p != nullptr; p = p->parent()) {
    if (!p->isVisible()) return false;
  }
  return true;
}

MenuItemImage* Menu::itemForTouch(Vec2 designPoint) {
  return itemAt(designPoint, true);
}

MenuItemImage* Menu::itemAt(Vec2 designPoint, bool enabledOnly) {
  // This comes before any item is tested, so a point given away also deselects a pressed item when
  // the finger moves there.
  if (giveWay_ && giveWay_(designPoint)) return nullptr;
  const Vec2 local = convertToNodeSpace(designPoint);
  const auto& kids = children();
  // children() is sorted in drawing order, so walking it backwards meets the topmost item first.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(it->get());
    if (item == nullptr || !item->isVisible()) continue;
    if (enabledOnly && !item->isEnabled()) continue;
    // Edges count and an item at scale 0 is never hit. The test is made in
    // the item's own space: a turned or skewed item's upright box in the
    // menu would also take taps beside its picture.
    if (item->scaleX() == 0.0f || item->scaleY() == 0.0f) continue;
    if (item->hitsLocal(item->parentToNodeTransform().apply(local))) return item;
  }
  return nullptr;
}

const Touch* Menu::trackedTouch(const std::vector<Touch>& touches) const {
  for (const Touch& t : touches) {
    if (t.id == finger_) return &t;
  }
  return nullptr;
}

void Menu::release() {
  if (auto item = pressed_.lock()) item->unselected();
  pressed_.reset();
  finger_ = -1;
}

void Menu::onTouchesBegan(const std::vector<Touch>& touches) {
  // While one item is held, further fingers are ignored. If that item has been destroyed, the weak
  // pointer has expired and a new press may start.
  if (!pressed_.expired() || !acceptsTouches()) return;
  for (const Touch& t : touches) {
    if (MenuItemImage* item = itemForTouch(t.location)) {
      item->selected();
      pressed_ = std::static_pointer_cast<MenuItemImage>(item->shared_from_this());
      finger_ = t.id;
      return;
    }
  }
}

void Menu::onTouchesMoved(const std::vector<Touch>& touches) {
  const Touch* t = trackedTouch(touches);
  auto item = pressed_.lock();
  if (t == nullptr || !item) return;
  if (!item->isEnabled() || item->parent() != this) {
    release();
    return;
  }
  if (itemForTouch(t->location) == item.get()) {
    item->selected();
  } else {
    item->unselected();
  }
}

void Menu::onTouchesEnded(const std::vector<Touch>& touches) {
  const Touch* t = trackedTouch(touches);
  if (t == nullptr) return;
  auto item = pressed_.lock();
  const Vec2 where = t->location;
  // The press is cleared before the handler can run, so a handler that disables the menu or takes
  // it off the tree finds nothing pressed. The local pointer keeps the item alive meanwhile.
  release();
  if (!item || item->parent() != this || !acceptsTouches()) return;
  if (itemForTouch(where) == item.get()) item->activate();
}

void Menu::onTouchesCancelled(const std::vector<Touch>& touches) {
  if (trackedTouch(touches) != nullptr) release();
}

void Menu::onExit() {
  release();
  Layer::onExit();
}

}  // namespace engine

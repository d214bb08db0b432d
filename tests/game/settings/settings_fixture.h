// Free play with its panel and its settings button, booted as the game boots
// it, and the fingers a parent or a child uses on the popup and the panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../play/free_play_fixture.h"
#include "game/overlays/setting_panel.h"
#include "game/settings/setting_screen.h"

namespace zeffolo::testing {

class SettingsFixture : public FreePlay {
 protected:
  std::shared_ptr<SettingPanel> panel() const { return view_->settingPanel(); }
  std::shared_ptr<SettingScreen> screen() const { return runningLayer<SettingScreen>(); }

  // The settings button tapped, and the popup left to grow to full size.
  std::shared_ptr<SettingScreen> openSettings() {
    tapOn(*view_->settingsButton());
    advance(0.4);
    return screen();
  }

  // The panel opened by its toggle and left to finish sliding out.
  void openPanel() {
    auto p = panel();
    ASSERT_NE(p, nullptr);
    tapItem(*p->toggleButton());
    advance(2.1);
    ASSERT_TRUE(p->isOpen());
  }

  // Free play without its hint, the panel opened and its row taking taps.
  void enterWithOpenPanel() {
    enter(false);
    openPanel();
  }

  // The popup alone, grown, over nothing: quick to build again and again.
  std::shared_ptr<SettingScreen> showPopup() {
    director().replaceScene(SettingScreen::scene());
    advanceFrames(1);
    advance(0.4);
    return screen();
  }

  // A tap on the centre of any node's box, wherever its parent stands.
  void tapNode(engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 p = node.parent()->convertToWorldSpace({box.midX(), box.midY()});
    tap(p.x, p.y);
  }

  // A finger down at `from`, one move to `to` a frame later, and up there
  // the frame after.
  void drag(engine::Vec2 from, engine::Vec2 to, int id = 0) {
    loop().queueTouchBegan(id, from);
    advanceFrames(1);
    loop().queueTouchMoved(id, to);
    advanceFrames(1);
    loop().queueTouchEnded(id, to);
    advanceFrames(1);
  }

  // A tap on a panel button, in design space (the menu stands at (0, 0)
  // inside the panel).
  void tapItem(engine::MenuItemImage& item) {
    const engine::Vec2 p = item.parent()->convertToWorldSpace(item.position());
    tap(p.x, p.y);
  }

  // The store's writes and flushes since `since`: "flush" or "key=value".
  std::vector<std::string> storeEventsSince(double since) const {
    std::vector<std::string> out;
    for (const auto& e : eventsOf("store")) {
      if (e.time < since) continue;
      if (e.details.value("type", "") == "flush") {
        out.push_back("flush");
      } else {
        out.push_back(e.details.value("key", "") + "=" + e.details["value"].dump());
      }
    }
    return out;
  }

  // Scene changes made after `since` (a change at `since` itself belongs to
  // the frame that ended then).
  std::size_t sceneChangesSince(double since) const {
    std::size_t n = 0;
    for (const auto& e : eventsOf("scene"))
      if (e.time > since) ++n;
    return n;
  }
};

}  // namespace zeffolo::testing

// The button panel in the top-left corner of every play scene. Closed it is
// one toggle; open, home, music, sound effects and share slide out to its
// right. Below the toggle a previous-mode button, at the right edge a
// next-mode button, move between free play, numbers and alphabet. All seven
// are items of one menu whose taps arrive at ActionOnSettingPanel.
#pragma once

#include <array>
#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_image.h"
#include "engine/scene/scene.h"
#include "game/overlays/panel_host.h"

namespace zeffolo {

class SettingPanel : public engine::Layer {
 public:
  static constexpr int kToggle = 1000;
  static constexpr int kHome = 1001;
  static constexpr int kMusic = 1002;
  static constexpr int kEffects = 1003;
  static constexpr int kShare = 1004;
  static constexpr int kPrevious = 1005;
  static constexpr int kNext = 1006;

  static constexpr const char* kSharedPicture = "Image_Save.png";
  static constexpr const char* kMusicFile = "LEVEL  SCREEN MUSIC .mp3";
  static constexpr const char* kClick = "Other button.mp3";
  // Seconds the row waits, after opening, before it takes taps.
  static constexpr float kEnableAfter = 2.0f;
  static constexpr float kLeaveFadeSeconds = 1.5f;

  static std::shared_ptr<SettingPanel> create();
  bool init() override;

  // The play scene the panel sits on; held weakly (the scene owns the panel).
  void setHost(std::weak_ptr<PanelHost> host) { host_ = std::move(host); }

  // Builds the buttons. The game always asks for layout 1.
  void setSettingPanel(bool previousWanted, bool nextWanted, int layout);
  void ActionOnSettingPanel(engine::MenuItemImage& item);

  // Home, music, effects and share take taps / stop taking them.
  void EnabledPanel();
  void DisabledPanel();
  // After a share: share (while the panel is open), previous and next again.
  void set_Share_btn_on();
  // The play scene's settings button: the toggle, previous and next stop
  // taking taps, and the settings screen is pushed over the scene.
  void openSettingScreen();

  // Draws the host without the panel and its settings button into
  // "Image_Save.png" in the writable folder; true when the picture was written.
  bool saveScenePicture();

  // The items, for the scene (pulsing invitations, scale 0) and for tests.
  engine::MenuItemImage* item(int tag) const;
  engine::MenuItemImage* toggleButton() const { return item(kToggle); }
  engine::MenuItemImage* previousButton() const { return previous_.get(); }
  engine::MenuItemImage* nextButton() const { return next_.get(); }
  engine::Menu* menu() const { return menu_.get(); }
  bool isOpen() const { return panelOpen_ == 1; }
  // Whether a touch at this design point falls on one of the panel's
  // buttons as they are drawn (taking taps yet or not): the scene under
  // the panel leaves such a touch alone, so one tap is never both a button
  // and a balloon.
  bool takesTouchAt(engine::Vec2 designPoint) const;
  bool navigationStarted() const { return navigationStarted_; }

 private:
  void toggle();
  void closeRow();
  void openRow();
  void goHome();
  void music();
  void effects();
  void share();
  void pushSettingScreen();
  // Runs `step` on this panel once the grown-up gate lets it through (at
  // once when the gate is off); nothing if the panel is gone by then.
  void guarded(void (SettingPanel::*step)());
  // -1 previous, +1 next.
  void changeMode(int step, engine::MenuItemImage& button);
  // Leaves for `scene` through the round fade, once.
  void leaveFor(const engine::ScenePtr& scene);
  void bounce(engine::Node& node, float stepSeconds = 0.1f);
  // Stops and restores the previous or next button if an invitation pulses on it.
  void stopPulse(engine::MenuItemImage* button);

  bool navigationStarted_ = false;
  int layout_ = 0;
  bool hasNext_ = false;
  bool hasPrevious_ = false;
  int panelOpen_ = 0;
  std::array<engine::MenuItemImagePtr, 5> items_{};  // tags 1000-1004
  engine::MenuItemImagePtr previous_;
  engine::MenuItemImagePtr next_;
  engine::MenuPtr menu_;
  std::weak_ptr<PanelHost> host_;
};

}  // namespace zeffolo

#include "game/overlays/setting_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/round_fade_transition.h"
#include "game/overlays/calm_mode.h"
#include "game/overlays/grown_up_gate.h"
#include "game/platform/demo_class.h"

namespace zeffolo {
namespace {

// Tag of the press bounce, so a second press restarts it instead of
// stacking a second one on the item.
constexpr int kBounceTag = 7401;

// The two "on" files are the ones itemPicture gives for 3 and 4, so a new button already shows
// "on" and setSettingPanel swaps pictures just for a switch that is off.
const char* const kMusicOn = "Setting_3_1.png";
const char* const kMusicOff = "Setting_3_2.png";
const char* const kEffectsOn = "Setting_4_1.png";
const char* const kEffectsOff = "Setting_4_2.png";

// "Setting_%d_1.png" with n for %d.
std::string itemPicture(int n) {
  // Room for any int: 8 characters before the number, at most 11 for it, 6 after it and the
  // closing zero make 26.
  char name[32];
  std::snprintf(name, sizeof name, "Setting_%d_1.png", n);
  return name;
}

}  // namespace

std::shared_ptr<SettingPanel> SettingPanel::create() {
  return engine::makeNode<SettingPanel>();
}

bool SettingPanel::init() {
  if (!Layer::init()) return false;
  setName("SettingPanel");
  // The panel's own layer takes touches and ignores them; its menu answers.
  setTouchEnabled(true);
  return true;
}

// Turns a tag into its button; the panel keeps ownership. Null for an unknown tag, for an arrow
// that was not wanted, and for everything before setSettingPanel.
engine::MenuItemImage* SettingPanel::item(int tag) const {
  if (tag >= kToggle && tag <= kShare) return items_[static_cast<std::size_t>(tag - kToggle)].get();
  if (tag == kPrevious) return previous_.get();
  if (tag == kNext) return next_.get();
  return nullptr;
}

void SettingPanel::setSettingPanel(bool previousWanted, bool nextWanted, int layout) {
  const DesignFactors f = designFactors();
  const float w = My_ScreenSize.width;
  const float h = My_ScreenSize.height;
  if (isIphone5) setPosition(position().x, static_cast<float>(I5_Height));
  layout_ = layout;

  auto handler = [this](engine::MenuItemImage& tapped) { ActionOnSettingPanel(tapped); };
  const engine::Vec2 corner(50.0f * f.fx, h - 55.0f * f.fy);
  for (int n = 1; n <= 5; ++n) {
    const std::string picture = itemPicture(n);
    auto button = engine::MenuItemImage::create(picture, picture, handler);
    button->setScale(f.fx);
    button->setTag(999 + n);
    button->setPosition(corner);
    items_[static_cast<std::size_t>(n - 1)] = button;
  }
  if (previousWanted) {
    previous_ = engine::MenuItemImage::create("Setting_previous-button.png",
                                              "Setting_previous-button.png", handler);
    previous_->setScale(f.fx);
    previous_->setTag(kPrevious);
  }
  if (nextWanted) {
    next_ = engine::MenuItemImage::create("Setting_next-button.png", "Setting_next-button.png",
                                          handler);
    next_->setScale(f.fx);
    next_->setTag(kNext);
  }

  // The toggle comes after the four, so it is drawn over them (and takes the
  // tap) while they lie stacked under it.
  menu_ = engine::Menu::create();
  for (int tag : {kHome, kMusic, kEffects, kShare, kToggle}) menu_->addItem(items_[tag - kToggle]);
  if (previous_) menu_->addItem(previous_);
  if (next_) menu_->addItem(next_);
  if (previous_ && next_ && layout == 1) {
    const engine::Vec2 toggleAt = items_[0]->position();
    const float toggleWidth = items_[0]->boundingBox().size.width;
    const float y = toggleAt.y - toggleWidth - 120.0f * f.fy;
    previous_->setPosition(toggleAt.x, y);
    next_->setPosition(w - 50.0f * f.fx + 2.0f * static_cast<float>(I5_Width), y);
  }
  // Every button is a disc: only the disc takes a tap, and where one meets
  // what the scene keeps for itself (the sun) the scene has it.
  for (const auto& button : items_) button->setRound(true);
  if (previous_) previous_->setRound(true);
  if (next_) next_->setRound(true);
  std::weak_ptr<engine::Node> weakPanel = weak_from_this();
  menu_->setGiveWay([weakPanel](engine::Vec2 p) {
    auto node = weakPanel.lock();
    if (!node) return false;
    auto host = static_cast<SettingPanel*>(node.get())->host_.lock();
    return host && host->panelGivesWayAt(p);
  });
  menu_->setPosition(0.0f, 0.0f);
  addChild(menu_);

  // The music switch works by volume, so the music starts even when it is off.
  engine::audio().stopBackgroundMusic();
  engine::audio().playBackgroundMusic(kMusicFile, true);
  if (!isBackground_SoundOn) items_[kMusic - kToggle]->setNormalImage(kMusicOff);
  if (!isBackground_SoundOn) items_[kMusic - kToggle]->setSelectedImage(kMusicOff);
  if (!isEffect_SoundOn) items_[kEffects - kToggle]->setNormalImage(kEffectsOff);
  if (!isEffect_SoundOn) items_[kEffects - kToggle]->setSelectedImage(kEffectsOff);

  DisabledPanel();
  hasPrevious_ = previousWanted;
  hasNext_ = nextWanted;
  panelOpen_ = 0;
}

bool SettingPanel::takesTouchAt(engine::Vec2 designPoint) const {
  if (!menu_ || !menu_->isVisible() || !isVisible()) return false;
  return menu_->itemAt(designPoint) != nullptr;
}

// Covers the four buttons of the row. The toggle and the arrows are left as they are, since they
// are used with the row closed too.
void SettingPanel::EnabledPanel() {
  for (int tag = kHome; tag <= kShare; ++tag) {
    if (auto* i = item(tag)) i->setEnabled(true);
  }
}

void SettingPanel::DisabledPanel() {
  for (int tag = kHome; tag <= kShare; ++tag) {
    if (auto* i = item(tag)) i->setEnabled(false);
  }
}

// Undoes what share() switched off, one second later.
void SettingPanel::set_Share_btn_on() {
  // Closed, share lies stacked under the toggle: it must stay dead there.
  if (isOpen()) {
    if (auto* s = item(kShare)) s->setEnabled(true);
  }
  if (previous_) previous_->setEnabled(true);
  if (next_) next_->setEnabled(true);
}

// Two ways in: straight through when settings are not guarded, or by way of the gate, which may
// run the step much later or not at all.
void SettingPanel::openSettingScreen() {
  if (!GrownUpGate::guardsSettings()) {
    pushSettingScreen();
    return;
  }
  guarded(&SettingPanel::pushSettingScreen);
}

void SettingPanel::guarded(void (SettingPanel::*step)()) {
  // The gate can open seconds after the tap, when the panel may already be gone. A weak pointer
  // neither keeps the panel alive nor dangles: if the lock fails, the step is dropped.
  std::weak_ptr<engine::Node> weak = weak_from_this();
  GrownUpGate::guard([weak, step] {
    if (auto node = weak.lock()) (static_cast<SettingPanel*>(node.get())->*step)();
  });
}

void SettingPanel::pushSettingScreen() {
  // The toggle and arrows go dead before the push, so no further tap can start a mode change under
  // the settings screen. The play scene is pushed down rather than replaced, so this panel lives
  // on.
  if (auto* t = toggleButton()) t->setEnabled(false);
  if (previous_) previous_->setEnabled(false);
  if (next_) next_->setEnabled(false);
  isSettingScreenOpen = true;
  if (auto screen = makeScreen(Screen::Settings)) engine::Director::shared().pushScene(screen);
}

// Both targets are fixed sizes, not fractions of the current one, so a bounce cut short by the
// next press still ends at fm. Only the tagged action is stopped; a slide running on the same node
// goes on.
void SettingPanel::bounce(engine::Node& node, float stepSeconds) {
  const float fm = designFactors().fm;
  node.stopActionByTag(kBounceTag);
  auto press = engine::Sequence::create(
      {engine::ScaleTo::create(stepSeconds, 0.9f * fm), engine::ScaleTo::create(stepSeconds, fm)});
  press->setTag(kBounceTag);
  node.runAction(press);
}

void SettingPanel::ActionOnSettingPanel(engine::MenuItemImage& tapped) {
  const int tag = tapped.tag();
  engine::logDebug("TAG NO : %d", tag);
  switch (tag) {
    case kToggle:
      toggle();
      break;
    case kHome:
      goHome();
      break;
    case kMusic:
      music();
      break;
    case kEffects:
      effects();
      break;
    case kShare:
      guarded(&SettingPanel::share);
      break;
    case kPrevious:
      changeMode(-1, tapped);
      break;
    case kNext:
      changeMode(+1, tapped);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- toggle

void SettingPanel::stopPulse(engine::MenuItemImage* button) {
  // Only a button with an invitation running is put back: one at scale 0
  // (no mode that way) stays out of sight.
  if (!button || button->numberOfRunningActions() == 0) return;
  // Stopping alone would freeze the button at whatever size the pulse had reached, so its scale is
  // set again.
  button->stopAllActions();
  const DesignFactors f = designFactors();
  button->setScale(f.fx, f.fx);
}

void SettingPanel::toggle() {
  bounce(*items_[0]);
  stopPulse(next_.get());
  stopPulse(previous_.get());
  if (isOpen()) {
    closeRow();
  } else {
    openRow();
  }
}

void SettingPanel::closeRow() {
  const DesignFactors f = designFactors();
  // If the row closes before kEnableAfter has passed, the callback from openRow is still pending
  // and would wake the buttons once they lie under the toggle.
  unschedule("EnabledPanel");
  engine::audio().playEffect(kClick);
  panelOpen_ = 0;
  const engine::Vec2 toggleAt = items_[0]->position();
  for (int tag = kHome; tag <= kShare; ++tag) {
    auto* i = item(tag);
    // Ends a slide or bounce still under way. The slide back starts from wherever the button is,
    // and the scale is reset because a bounce may have been cut off.
    i->stopAllActions();
    i->setEnabled(false);
    i->setScale(f.fx);
    i->runAction(engine::MoveTo::create(1.0f, toggleAt));
  }
  if (auto host = host_.lock()) {
    if (auto* button = host->panelSettingsButton()) {
      button->stopAllActions();
      button->runAction(engine::MoveTo::create(
          1.0f, {155.0f * f.fx - static_cast<float>(I5_Width), 714.0f * f.fy}));
    }
  }
  // Mode 3 is the last one changeMode accepts, so its next arrow is kept at scale 0, even if
  // stopPulse has just given it a size.
  if (Which_Level == 3 && next_) next_->setScale(0.0f);
}

void SettingPanel::openRow() {
  const DesignFactors f = designFactors();
  engine::audio().playEffect(kClick);
  panelOpen_ = 1;
  DisabledPanel();
  unschedule("EnabledPanel");
  // The buttons wake after a delay, so a quick second tap near the toggle does not hit one that is
  // still sliding away. Dropping the earlier callback first restarts the wait.
  scheduleOnce([this](float) { EnabledPanel(); }, "EnabledPanel", kEnableAfter);
  const engine::Vec2 toggleAt = items_[0]->position();
  float rowEnd = toggleAt.x;
  for (int j = 1; j <= 4; ++j) {
    auto* i = item(kToggle + j);
    i->stopAllActions();
    i->setScale(f.fx);
    // Measured after the scale is reset, or a button caught in mid-bounce would give too small a
    // width.
    const float width = i->boundingBox().size.width;
    // With factors of 1, the toggle at x 50 and buttons 80 wide, the four centres land at 140,
    // 230, 320 and 410, and rowEnd finishes at 450.
    const engine::Vec2 to(
        toggleAt.x + 10.0f * f.fy * static_cast<float>(j) + static_cast<float>(j) * width,
        toggleAt.y);
    i->runAction(engine::EaseBackOut::create(engine::MoveTo::create(1.0f, to)));
    rowEnd = to.x + width / 2.0f;
  }
  if (auto host = host_.lock()) {
    if (auto* button = host->panelSettingsButton()) {
      button->stopAllActions();
      // Out of the row's way: at x 480, or further right if the row reaches
      // there, so a tap on share never also opens the settings screen.
      const float clear = rowEnd + 10.0f * f.fy + button->boundingBox().size.width / 2.0f;
      // For rowEnd 450 and a settings button 60 wide, clear is 450 + 10 + 30 = 490, which wins
      // over 480. With row buttons 70 wide, rowEnd is 405 and clear 445, so 480 stands.
      const float x = std::max(480.0f * f.fx, clear);
      button->runAction(
          engine::EaseBackOut::create(engine::MoveTo::create(1.0f, {x, 714.0f * f.fy})));
    }
  }
  if (Which_Level == 3 && next_) next_->setScale(0.0f);
}

// ---------------------------------------------------------------- switches

void SettingPanel::music() {
  auto* button = item(kMusic);
  bounce(*button);
  if (!isBackground_SoundOn) {
    isBackground_SoundOn = true;
    engine::audio().setBackgroundMusicVolume(musicOnVolume());
    engine::audio().playEffect(kClick);
    button->setNormalImage(kMusicOn);
    button->setSelectedImage(kMusicOn);
  } else {
    isBackground_SoundOn = false;
    engine::audio().playEffect(kClick);
    engine::audio().setBackgroundMusicVolume(0.0f);
    button->setNormalImage(kMusicOff);
    button->setSelectedImage(kMusicOff);
  }
  engine::logDebug("isBackground_SoundOn => %d", isBackground_SoundOn ? 1 : 0);
}

void SettingPanel::effects() {
  auto* button = item(kEffects);
  bounce(*button);
  if (!isEffect_SoundOn) {
    isEffect_SoundOn = true;
    button->setNormalImage(kEffectsOn);
    button->setSelectedImage(kEffectsOn);
    engine::audio().setEffectsVolume(1.0f);
  } else {
    isEffect_SoundOn = false;
    button->setNormalImage(kEffectsOff);
    button->setSelectedImage(kEffectsOff);
    engine::audio().setEffectsVolume(0.0f);
    engine::audio().playEffect(kClick);
  }
}

// ---------------------------------------------------------------- share

void SettingPanel::share() {
  // Share and the arrows go dead for a second, so a double tap cannot start a second picture. The
  // wake-up is scheduled first and so comes whether or not the save works.
  scheduleOnce([this](float) { set_Share_btn_on(); }, "set_Share_btn_on", 1.0f);
  item(kShare)->setEnabled(false);
  if (previous_) previous_->setEnabled(false);
  if (next_) next_->setEnabled(false);

  auto* button = item(kShare);
  button->stopAllActions();
  bounce(*button, isIphone || isIphone5 ? 0.2f : 0.1f);
  engine::audio().playEffect(kClick);

  // Only a picture that is really there goes to the share sheet.
  if (saveScenePicture()) {
    demoClass::Open_Share_Sheet();
  } else {
    engine::log("Share: the picture could not be saved; nothing to share");
  }
}

// Draws the scene into a file without the panel and the settings button. Returns false when the
// scene is gone, the target cannot be made or the file is not written.
bool SettingPanel::saveScenePicture() {
  auto host = host_.lock();
  if (!host) return false;
  engine::Sprite* button = host->panelSettingsButton();
  if (button) button->setVisible(false);

  float w = My_ScreenSize.width;
  float h = My_ScreenSize.height;
  // Adds 88 to the longer side: 960 by 640 becomes 1048 by 640.
  if (isIphone5) {
    if (w > h) w += 88.0f;
    if (w < h) h += 88.0f;
  }
  bool written = false;
  if (auto target = engine::RenderTexture::create(static_cast<int>(w), static_cast<int>(h))) {
    target->setPosition(My_ScreenSize.width / 2.0f, My_ScreenSize.height / 2.0f);
    // The picture shows the scene at its own size, not the Java side's shrink.
    const engine::Vec2 scale = host->panelSceneScale();
    // The scene's scale is changed for the drawing alone and put back before the slower file
    // write.
    host->setPanelSceneScale({1.0f, 1.0f});
    setVisible(false);
    host->drawPanelScene(*target);
    host->setPanelSceneScale(scale);
    written = target->saveToFile(kSharedPicture);
  }

  // Reached also when no target could be made, so the button and the panel come back either way.
  if (button) button->setVisible(true);
  setVisible(true);
  return written;
}

// ---------------------------------------------------------------- leaving

void SettingPanel::leaveFor(const engine::ScenePtr& scene) {
  navigationStarted_ = true;
  // Either callback, if still pending, would switch buttons on again while the old scene fades
  // out.
  unschedule("EnabledPanel");
  unschedule("set_Share_btn_on");
  if (menu_) menu_->setEnabled(false);
  if (auto fade = RoundFadeTransition::create(kLeaveFadeSeconds, scene)) {
    engine::Director::shared().replaceScene(fade);
  } else {
    // Without a fade the scene is still replaced, just with a plain cut.
    engine::Director::shared().replaceScene(scene);
  }
}

void SettingPanel::goHome() {
  if (navigationStarted_) return;
  auto host = host_.lock();
  // Sounds stop before the next screen is built, so what it starts with is heard.
  engine::audio().stopAllEffects();
  // Built before the scene is stopped: if there is no such screen, the child stays in a scene that
  // still runs, and home can be tapped again.
  engine::ScenePtr level = makeScreen(Screen::Level);
  if (!level) return;
  bounce(*item(kHome));
  if (host) host->panelStopScene();
  DisabledPanel();
  engine::audio().playEffect(kClick);
  if (host) {
    if (auto* sky = host->panelBackground()) sky->stopAllActions();
  }
  leaveFor(level);
}

void SettingPanel::changeMode(int step, engine::MenuItemImage& button) {
  if (navigationStarted_) return;
  const int target = Which_Level + step;
  if (target < 1 || target > 3) return;  // no mode that way

  // Sounds stop before the new scene is built, so its own opening is heard.
  engine::audio().stopAllEffects();
  // The new scene reads these as it is built: it is entered from the panel,
  // so it opens with its hint and countdown.
  const int fromLevel = Which_Level;
  const bool hadHint = Go_123_Manage;
  Which_Level = target;
  Go_123_Manage = true;
  engine::ScenePtr scene = makePlayModeScreen(target);
  if (!scene) {
    // A mode this build lacks: stay here, everything as it was.
    Which_Level = fromLevel;
    Go_123_Manage = hadHint;
    engine::log("Mode %d is not in this build", target);
    return;
  }

  auto host = host_.lock();
  if (host) host->panelStopScene();
  const DesignFactors f = designFactors();
  button.stopAllActions();  // an invitation pulsing on it ends here
  if (step < 0) {
    bounce(button);
  } else {
    auto press = engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.9f * f.fx, 0.9f * f.fy),
                                           engine::ScaleTo::create(0.1f, f.fx, f.fy)});
    press->setTag(kBounceTag);
    button.runAction(press);
  }
  // The completion count speaks through the sky picture's actions: they go
  // with the voices already stopped.
  if (host) {
    if (auto* sky = host->panelBackground()) sky->stopAllActions();
  }
  engine::audio().playEffect(kClick);
  engine::logDebug(step < 0 ? "PREVIOUS" : "NEXT");
  DisabledPanel();
  leaveFor(scene);
}

}  // namespace zeffolo

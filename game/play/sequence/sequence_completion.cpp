// The end of a sequence game: the strip drops to the middle of the sky, is
// counted aloud symbol by symbol, the big burst flies, and replay or home is
// offered.
#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/overlays/particle_setup.h"
#include "game/overlays/sound_action.h"
#include "game/play/sequence/sequence_scene.h"
#include "game/overlays/setting_panel.h"

namespace zeffolo {
namespace {

// The burst and the veil are drawn at 100: the counted strip stands in front.
constexpr int kCountedZ = 101;
// How large the symbol being said grows (the strip rests at 0.6).
constexpr float kCountedScale = 1.6f;

}  // namespace

void SequenceScene::ViewComplete() {
  for (int j = 1; j <= rules_.symbols; ++j) {
    if (!popped_[static_cast<std::size_t>(j)]) return;
  }

  for (int j = 1; j <= rules_.symbols; ++j) {
    auto& label = strip_[static_cast<std::size_t>(j)];
    label->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.1f * static_cast<float>(j)),
                                  engine::EaseBackOut::create(engine::MoveTo::create(
                                      1.0f, {label->position().x, 384.0f}))}));
  }

  // The panel's way to the other sequence game pulses, an invitation, until
  // the panel's toggle is pressed.
  if (auto panel = settingPanel()) {
    engine::Node* button = rules_.pulsingPanelButton == PanelModeButton::Next
                               ? static_cast<engine::Node*>(panel->nextButton())
                               : static_cast<engine::Node*>(panel->previousButton());
    if (button) {
      button->runAction(engine::RepeatForever::create(engine::Sequence::create(
          {engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f)})));
    }
  }

  // Nothing more is handed out, and the sky, the sun's idle steps and every
  // pending call stop.
  unscheduleUpdate();
  unscheduleAll();
  // The sun still answers taps: a tap lock whose release was just cancelled
  // is released as it would have been.
  if (sunTapLock_) scheduleOnce([this](float) { SunTouchOn(); }, "SunTouchOn", 3.0f);

  for (int k = 1; k <= kSlots; ++k) {
    slots_[idx(k)]->setVisible(false);
    slots_[idx(k)]->setScale(1.0f);
    strings_[idx(k)]->setVisible(false);
    strings_[idx(k)]->setScale(1.0f);
    objectBalloons_[idx(k)]->setOpacity(0);
    objectStrings_[idx(k)]->setOpacity(0);
  }
  if (objectBalloonNumber_ >= 1) {
    if (auto picture = objectPictures_[idx(objectBalloonNumber_)].lock()) picture->setOpacity(0);
    // No further object flight starts.
    objectBalloons_[idx(objectBalloonNumber_)]->stopAllActions();
  }

  scheduleOnce([this](float) { ScaleEffect(); }, "ScaleEffect", rules_.countDelay);
}

void SequenceScene::ScaleEffect() {
  for (int j = 1; j <= rules_.symbols; ++j) {
    const float t = static_cast<float>(j) * rules_.countStep;
    auto& label = strip_[static_cast<std::size_t>(j)];
    // The counted strip is drawn in front of the burst, and the symbol being
    // said grows well past its neighbours, in front of them, so the child
    // sees each one as it is named.
    label->setLocalZOrder(kCountedZ);
    label->runAction(engine::Sequence::create(
        {engine::DelayTime::create(t),
         engine::CallFunc::createWithNode(
             [](engine::Node* node) { node->setLocalZOrder(kCountedZ + 1); }),
         engine::ScaleTo::create(0.15f, kCountedScale), engine::ScaleTo::create(0.2f, 0.6f),
         engine::CallFunc::createWithNode(
             [](engine::Node* node) { node->setLocalZOrder(kCountedZ); })}));
    // Each voice is cut after 1 s, so neighbours overlap a little and the
    // count keeps its beat.
    backgrounds_[0]->runAction(engine::Sequence::create(
        {engine::DelayTime::create(t), SoundAction::create(rules_.stripVoice(j), 1.0f)}));
  }
  // The big burst silences every effect still playing. It comes now, before
  // the first voice of the count, so that it cuts none of them.
  if (rules_.style.celebrationGlobal) {
    if (auto celebration = rules_.style.celebrationGlobal->lock())
      celebration->ResetParticle(true, {512.0f, 384.0f}, 0.0f);
  }
  scheduleOnce([this](float) { ReplayView(); }, "ReplayView", 1.0f);
}

void SequenceScene::ReplayView() {
  completionShown_ = true;
  overlay_ = engine::Sprite::create(isIphone5 ? "P6_Transparent_iphone.png" : "P6_Transparent.png");
  overlay_->setPosition(512.0f, 384.0f);
  if (isIphone5) overlay_->setScale(1.0f);
  addChild(overlay_, 100);
  // The counted strip stays bright in front of the veil: it is what the
  // child has just won.
  for (int j = 1; j <= rules_.symbols; ++j) {
    auto& label = strip_[static_cast<std::size_t>(j)];
    if (label->localZOrder() < kCountedZ) label->setLocalZOrder(kCountedZ);
  }

  replayButton_ = engine::Sprite::create("replay.png");
  replayButton_->setPosition(rules_.replayAt);
  addChild(replayButton_, 100);

  homeButton_ = engine::Sprite::create("Setting_2_1.png");
  homeButton_->setPosition(rules_.homeAt);
  addChild(homeButton_, 100);
}

void SequenceScene::completionButtons(engine::Vec2 p) {
  if (leaving_) return;
  if (homeButton_ && onDisc(*homeButton_, p)) {
    pressButton(*homeButton_);
    scheduleOnce([this](float) { RedirectLevel(); }, "RedirectLevel", 0.4f);
  } else if (replayButton_ && onDisc(*replayButton_, p)) {
    pressButton(*replayButton_);
    scheduleOnce([this](float) { ReplaceView(); }, "ReplaceView", 0.4f);
  }
}

void SequenceScene::pressButton(engine::Sprite& button) {
  engine::audio().playEffect("Tap Button.mp3");
  button.runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)}));
  // One way out: the other button, a second tap and the Back key do nothing
  // while this one plays out.
  leaving_ = true;
  setTouchEnabled(false);
  setBackKeyEnabled(false);
}

void SequenceScene::ReplaceView() {
  leaveTo(rules_.screen);
}

void SequenceScene::RedirectLevel() {
  leaveTo(Screen::Level);
}

void SequenceScene::leaveTo(Screen next) {
  leaving_ = true;
  // The count's voices run on the first sky picture.
  backgrounds_[0]->stopAllActions();
  setTouchEnabled(false);
  setBackKeyEnabled(false);
  if (goTo(next, 1.5f)) return;
  // Nowhere to go: the buttons and the Back key answer again rather than
  // leave the child on a dead screen.
  leaving_ = false;
  setTouchEnabled(true);
  setBackKeyEnabled(true);
}

}  // namespace zeffolo

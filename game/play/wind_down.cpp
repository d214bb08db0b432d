// The end of the day's play time in a play scene: when it may start, and
// what the child sees. The timeline after the start (music, voice, the rest
// screen) is the scene's PlayTimeWatch's.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/play_time.h"
#include "game/overlays/hint_animation.h"
#include "game/overlays/setting_panel.h"
#include "game/play/play_scene.h"
#include "game/play/play_time_watch.h"

namespace zeffolo {
namespace {

// Balloons leave over the top to here, a little downwind.
// Far enough that the string hanging under a balloon is out of sight too.
constexpr float kAwayY = 1700.0f;
constexpr float kDriftX = 70.0f;
constexpr float kDriftSpeed = 320.0f;  // design units a second
constexpr float kShortestDrift = 2.5f;
constexpr float kLongestDrift = 6.0f;  // s: all are gone well before the screen changes
// A balloon this low (its knot, under its body) has not risen into sight
// yet: it stays down.
constexpr float kBelowSight = -300.0f;
constexpr float kNightFadeSeconds = 4.0f;
constexpr float kSunsFadeSeconds = 2.0f;
constexpr float kButtonsFadeSeconds = 1.0f;

}  // namespace

void PlayScene::watchPlayTime() {
  if (auto watch = PlayTimeWatch::create()) addChild(watch);
  // The good-night voice is read ahead wherever it may be said.
  if (playTimeLimitMinutes() > 0) engine::audio().prepareEffects({PlayTimeWatch::kRestVoice});
}

bool PlayScene::isCounting() const {
  // From the hint's tap until the game starts.
  return countdownLabel_ != nullptr && !balloonsActive_;
}

bool PlayScene::isCalm() const {
  if (isCounting()) return false;
  // A pop lasts as long as what it set going: its burst, its bird, its praise.
  if (balloonParticles_.lock() || objectParticles_.lock()) return false;
  for (const auto& bird : birds_) {
    if (bird.lock()) return false;
  }
  if (engine::audio().isEffectPlaying(appreciationSound_)) return false;
  return !isScheduled("randomAppretiation");
}

void PlayScene::forEachBalloon(const std::function<void(engine::Node&)>& visit) {
  for (auto& balloon : objectBalloons_) {
    if (balloon) visit(*balloon);
  }
  if (hintBalloon_) visit(*hintBalloon_);
}

void PlayScene::beginWindDown() {
  if (windingDown_) return;
  windingDown_ = true;
  engine::log("Play time: the night comes");
  setTouchEnabled(false);
  setBackKeyEnabled(false);
  // The sky cycle, the sun's looks and every voice still waiting stop.
  for (const char* key : {"BackgroundEffect", "sunIdealEB", "sunIdealAnimations",
                          "sunTapAnimations", "randomAppretiation", "wrongVocal", "startingVocal",
                          "StartTimer", "StartGame", "SunTouchOn"})
    unschedule(key);

  // Nothing for a child to press any more.
  if (auto panel = panel_.lock()) {
    for (engine::Layer* layer :
         {static_cast<engine::Layer*>(panel.get()), static_cast<engine::Layer*>(panel->menu())}) {
      if (layer == nullptr) continue;
      layer->setTouchEnabled(false);
      layer->pause();
    }
    panel->setVisible(false);
  }
  if (settingsButton_) settingsButton_->runAction(engine::FadeOut::create(kButtonsFadeSeconds));
  if (style_.hintGlobal) {
    if (auto hint = style_.hintGlobal->lock()) hint->HideHint();
  }
  if (hintPicture_) hintPicture_->runAction(engine::FadeOut::create(kButtonsFadeSeconds));

  // No balloon rises again; those in sight float up and away.
  forEachBalloon([](engine::Node& balloon) {
    balloon.stopAllActions();
    const engine::Vec2 at = balloon.position();
    if (!balloon.isVisible() || at.y < kBelowSight || at.y >= kAwayY) {
      balloon.setVisible(false);
      return;
    }
    const float seconds = std::clamp((kAwayY - at.y) / kDriftSpeed, kShortestDrift, kLongestDrift);
    balloon.runAction(engine::Sequence::create(
        {engine::EaseSineIn::create(engine::MoveTo::create(seconds, {at.x + kDriftX, kAwayY})),
         engine::Hide::create()}));
  });
  windDownExtras();

  // The night rises over the day's sky, its moon with it, and the suns go
  // down behind it. Under high contrast the black stays in front.
  nightSky_ = engine::Sprite::create(isIphone5 ? "IPHONE_QZRD_BG2.png" : "QZRD_BG2.png");
  nightSky_->setPosition(512.0f, 384.0f);
  if (!isIphone5) {
    const DesignFactors f = designFactors();
    nightSky_->setScale(f.fx, f.fy);
  }
  nightSky_->setOpacity(0);
  addChild(nightSky_, 1);
  nightSky_->runAction(engine::FadeIn::create(kNightFadeSeconds));
  for (auto* sun : {sun_.get(), secondSun_.get()}) {
    if (sun) sun->runAction(engine::FadeOut::create(kSunsFadeSeconds));
  }
}

}  // namespace zeffolo

/*
 * Builds the mode choice in timed steps and turns a touch into a scene change. init sets the
 * shared flags, background, music and snow at once and leaves the clouds, home button, balloons
 * and input to timers, so code that uses those sprites checks for null. onTouchesBegan compares
 * the first touch with the buttons, then with the hidden hit sprites, and passes a hit to
 * chooseMode, which stores Which_Level and calls goTo. While isMultiLanguagePopupOpen is set,
 * touches choose nothing and Back only removes the popup.
 */
#include "game/menus/level_screen.h"

#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/language_popup.h"
#include "game/core/navigation.h"
#include "game/core/vertical_scale.h"
#include "game/menus/detail/menu_parts.h"
#include "game/overlays/particle_setup.h"
#include "game/platform/demo_class.h"
#include "game/platform/google_analytics.h"

namespace zeffolo {
namespace {

using engine::Vec2;

struct BalloonSetup {
  float x;
  float delay;  // seconds after the balloons are made
  Vec2 place;
  Vec2 hitArea;  // centre of the touchable part, in the balloon's own space
};

// Index 0-2 stands for mode 1-3 here, in the columns of kBobs, in balloons_ and in hitAreas_, so
// their orders must agree.
const BalloonSetup kBalloons[3] = {
    {178, 0.3f, {178, 243}, {156, 585}},
    {516, 0.6f, {516, 211}, {167, 564}},
    {854, 0.9f, {854, 250}, {170, 511}},
};

// Offsets of one bobbing pass, per draw 1-3 and balloon.
const Vec2 kBobs[3][3] = {
    {{10, -10}, {10, 10}, {-10, 10}},
    {{-10, 10}, {-10, -10}, {-10, 10}},
    {{-10, 10}, {10, 10}, {-10, -10}},
};

// The screen of a play mode 1-3.
Screen modeScreen(int mode) {
  // Mode 3 has no case of its own: whatever is not 1 or 2 becomes Alphabet.
  switch (mode) {
    case 1:
      return Screen::FreePlay;
    case 2:
      return Screen::Numbers;
    default:
      return Screen::Alphabet;
  }
}

}  // namespace

engine::ScenePtr Level_Screen::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<Level_Screen> Level_Screen::create() {
  return engine::makeNode<Level_Screen>();
}

bool Level_Screen::init() {
  if (!engine::Layer::init()) return false;
  setName("Level_Screen");
  // Read ahead, so that the first button costs its frame nothing.
  engine::audio().prepareEffects({kButtonSound});
  isMainScreen = false;
  Go_123_Manage = true;

  // Input waits until the entry is over: the balloons are made at 1.0 s, the last one starts 0.9 s
  // later and rises for 1.0 s, so it stands at 2.9 s, ahead of the 3.5 s here.
  scheduleOnce([this](float) { start_touch(); }, "start_touch", kTouchesAfter);
  scheduleOnce([this](float) { AddDisplay(); }, "AddDisplay", 1.0f);

  if (auto particles = ParticleSetup::create()) {
    parLevel = particles;
    addChild(particles, 100);
  }
  demoClass::QELPromotion_ShowHomeScreenPopup(false);

  background_ = detail::addMenuBackground(*this, "bg.png", "bg-i-phone.png");
  detail::startMenuMusic(kMusic);

  auto snow = engine::ParticleSystem::create("New_Snow_Falling.plist");
  const DesignFactors f = designFactors();
  if (snow) {
    snow->setPosition(257.0f, 768.0f + static_cast<float>(I5_Height));
    snow->setScale(f.fm);
    addChild(snow);
  }

  scheduleOnce([this](float) { Create_Cloud(); }, "Create_Cloud", 0.5f);
  scheduleOnce([this](float) { Create_Ballon_level(); }, "Create_Ballon_level", 1.0f);
  // A bobbing pass takes 1 s out and 1 s back, the same 2 s as this interval, so one pass ends as
  // the next begins.
  schedule([this](float) { level_idle_effect(); }, "level_idle_effect", 2.0f, kRepeatForever, 1.2f);
  schedule([this](float) { ScaleMyView(); }, "ScaleMyView", 0.0f);

  GoogleAnalytics::reportScreen(*this, "Zeffolo_Level_Screen");
  return true;
}

void Level_Screen::start_touch() {
  setBackKeyEnabled(true);
  setTouchEnabled(true);
}

void Level_Screen::AddDisplay() {
  demoClass::QELPromotion_ShowMoreButton();
  demoClass::ShowFullScreenAd();
}

void Level_Screen::Create_Cloud() {
  detail::addMenuClouds(*this);
  const DesignFactors f = designFactors();

  homeButton_ = engine::Sprite::create("pre.png");
  homeButton_->setScale(f.fx, f.fy);
  homeButton_->setPosition(-1833.0f, 716.0f);
  addChild(homeButton_);
  // Made at 0.5 s, the button waits 0.5 s and slides for 1.0 s, so it rests from about 2.0 s.
  // Taking off I5_Width makes up for the layer's move to the right on wide phones.
  homeButton_->runAction(
      engine::Sequence::create({engine::DelayTime::create(0.5f),
                                engine::EaseBackInOut::create(engine::MoveTo::create(
                                    1.0f, Vec2(60.0f - static_cast<float>(I5_Width), 716.0f)))}));

  // Off screen and at scale 0: no touch reaches it in this version.
  languageButton_ = engine::Sprite::create("main_multi.png");
  languageButton_->setPosition(2500.0f, 716.0f);
  languageButton_->setScale(0.0f);
  addChild(languageButton_);
}

void Level_Screen::Create_Ballon_level() {
  const DesignFactors f = designFactors();
  for (std::size_t i = 0; i < 3; ++i) {
    const int mode = static_cast<int>(i) + 1;
    const BalloonSetup& b = kBalloons[i];
    auto balloon = engine::Sprite::create(engine::format("level_%d.png", mode));
    balloon->setScale(f.fx, f.fy);
    balloon->setPosition(b.x, -400.0f);
    addChild(balloon);

    // Only the round part of the balloon takes a touch, not its string.
    auto hit = engine::Sprite::create(engine::format("dummy_level_%d.png", mode));
    // The hit sprite rides along as a child of the balloon, so its bounding box has to be tested
    // with a point in that balloon's space.
    hit->setPosition(b.hitArea);
    hit->setVisible(false);
    balloon->addChild(hit);

    // The rise adds to the bobbing that starts while it is under way, so
    // both sum up and the balloon ends each bobbing pass in its place.
    const Vec2 rise = b.place - Vec2(b.x, -400.0f);
    // For mode 1 the rise is (178, 243) - (178, -400) = (0, 643), begun after 0.3 s.
    balloon->runAction(engine::Sequence::create(
        {engine::DelayTime::create(b.delay),
         engine::EaseBackInOut::create(detail::AddedMoveBy::create(1.0f, rise))}));
    balloons_[i] = balloon;
    hitAreas_[i] = hit;
  }
}

void Level_Screen::level_idle_effect() {
  const std::uint32_t r = engine::Random::shared().modulo(3);
  for (std::size_t i = 0; i < 3; ++i) {
    if (!balloons_[i]) continue;
    const Vec2 offset = kBobs[r][i];
    // The second move undoes the first, so passes do not drift: r = 0 takes the first balloon by
    // (10, -10) and then by (-10, 10).
    balloons_[i]->runAction(engine::Sequence::create(
        {detail::AddedMoveBy::create(1.0f, offset), detail::AddedMoveBy::create(1.0f, -offset)}));
  }
}

void Level_Screen::ScaleMyView() {
  followScale(*this, ScaleForm::Menu);
}

void Level_Screen::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  const Vec2 world = touches.front().location;
  touchPoint_ = convertToNodeSpace(world);
  // The balloons differ in position and may be moving, so one touch gives a different local point
  // for each.
  for (std::size_t i = 0; i < 3; ++i) {
    if (balloons_[i]) balloonPoints_[i] = balloons_[i]->convertToNodeSpace(world);
  }
  if (isMultiLanguagePopupOpen) return;

  if (homeButton_ && homeButton_->boundingBox().containsPoint(touchPoint_)) {
    engine::audio().playEffect(kButtonSound);
    homeButton_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 0.9f, 0.85f), engine::ScaleTo::create(0.1f, 1.0f, 1.0f)}));
    // Off before the fade begins, so a second tap cannot ask for another scene change.
    setTouchEnabled(false);
    goTo(Screen::Main, kHomeFadeSeconds);
    return;
  }
  // Out of reach at scale 0 in the shipped screen (see Create_Cloud).
  if (languageButton_ && languageButton_->boundingBox().containsPoint(touchPoint_) &&
      languageButton_->numberOfRunningActions() == 0) {
    demoClass::QELPromotion_HideMoreButton();
    engine::audio().playEffect(kButtonSound);
    languageButton_->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.5f, 1.0f)}));
    openLanguagePopup();
    return;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // The null test comes first because the hit sprites do not exist until Create_Ballon_level has
    // run.
    if (!hitAreas_[i] || !hitAreas_[i]->boundingBox().containsPoint(balloonPoints_[i])) continue;
    chooseMode(static_cast<int>(i) + 1);
    return;
  }
}

void Level_Screen::openLanguagePopup() {
  if (auto popup = makeLanguagePopup()) {
    addChild(popup, kLanguagePopupZOrder);
    lvl_language = popup;
  }
}

// Needs a mode of 1-3 whose balloon exists: mode - 1 indexes balloons_ unchecked, and 0 would wrap
// to a huge index. The caller's test of hitAreas_[i] covers the balloon too, since both are stored
// in the same loop pass.
void Level_Screen::chooseMode(int mode) {
  Which_Level = mode;
  Go_123_Manage = true;
  const Vec2 at = balloons_[static_cast<std::size_t>(mode - 1)]->position();
  if (auto particles = parLevel.lock())
    particles->ResetParticle(false, Vec2(at.x, at.y + 150.0f), 0.0f);
  switch (mode) {
    case 1:
      engine::logDebug("Level = 1");
      break;
    case 2:
      engine::logDebug("Level = 2");
      break;
    default:
      engine::logDebug("Level = 3");
      break;
  }
  setTouchEnabled(false);
  goTo(modeScreen(mode), kModeFadeSeconds);
}

void Level_Screen::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front().location);
}

// touchPoint_ is not refreshed here, so the log shows the last point that began or moved.
void Level_Screen::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || isMultiLanguagePopupOpen) return;
  engine::logDebug("point(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint_.x),
                   static_cast<double>(touchPoint_.y));
}

void Level_Screen::onBackKey() {
  engine::audio().stopAllEffects();
  // Clearing the flag gives touches back to the screen. lock() gives null if the popup is already
  // gone, and the remaining steps still run.
  if (isMultiLanguagePopupOpen) {
    isMultiLanguagePopupOpen = false;
    if (auto popup = lvl_language.lock()) popup->removeFromParent();
    lvl_language.reset();
    demoClass::QELPromotion_ShowMoreButton();
    return;
  }
  // Off first, so that pressing Back again during the fade does not call goTo a second time.
  setBackKeyEnabled(false);
  goTo(Screen::Main, kBackFadeSeconds);
}

}  // namespace zeffolo

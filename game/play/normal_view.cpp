/*
 * Runs free play: colour balloons and one object balloon at a time rise through the shared
 * PlayScene setting, and touches pop them. init builds the nodes with the balloons out of sight,
 * then either shows the opening hint, after which StartGame begins play, or begins at once. From
 * there each flight is an action sequence whose last step starts the next, so no timer drives
 * them. A pop only scales a balloon to zero; its flight runs on and restores the size below the
 * screen.
 */
#include "game/play/normal_view.h"

#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "game/core/balloon_files.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/skeleton_cache.h"
#include "game/overlays/calm_mode.h"
#include "game/overlays/hint_animation.h"
#include "game/overlays/particle_setup.h"
#include "game/overlays/setting_panel.h"
#include "game/platform/demo_class.h"
#include "game/platform/google_analytics.h"

namespace zeffolo {
namespace {

// Every balloon rises to here, just above the 768-unit screen.
constexpr float kTopY = 800.0f;

// Per colour balloon: start depth -depth - depthRange·u, and a pause of
// pause + pauseRange·u seconds before each flight (none for balloon 1).
struct Lane {
  float depth;
  float depthRange;
  float pause;
  float pauseRange;
};
// Rows follow the balloon numbers. Balloon 8, for example, starts 600 to 1000 units down and
// pauses 3 to 8 seconds; balloon 1 starts 600 to 700 down with no pause.
constexpr Lane kLanes[Normal_View::kBalloons] = {
    {600, 100, 0, 0}, {700, 100, 2, 6}, {800, 100, 2, 8}, {650, 100, 2, 10},
    {850, 100, 1, 4}, {950, 100, 1, 7}, {900, 100, 1, 5}, {600, 400, 3, 5},
};

// Seconds of one flight, whatever its length: half the speed value to all of it.
float flightTime() {
  // With Speed_Ballon at 10 this gives 5 to 10 seconds. Distance plays no part, so a deeper start
  // means a faster climb: 1400 units from -600, but 1800 from -1000 in the same time.
  const double v = engine::Random::shared().unitClosed();
  return static_cast<float>(static_cast<double>(Speed_Ballon) * (0.5 + 0.5 * v));
}

PlaySceneStyle freePlayStyle() {
  PlaySceneStyle style;
  style.sky = SkyFade{1.3f, 0.0f, 1.5f};
  style.sunTapSpeaks = false;
  // Read by onTouchesBegan: a tap on the sun counts only while its opacity is 255.
  style.sunTapNeedsOpaqueSun = true;
  style.birdSpeaksOnRelease = false;
  style.hintGlobal = &hintNormal;
  style.celebrationGlobal = &prtclNormal;
  style.panelGlobal = &SettingNormal;
  return style;
}

}  // namespace

engine::ScenePtr Normal_View::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<Normal_View> Normal_View::create() {
  return engine::makeNode<Normal_View>();
}

Normal_View::Normal_View() : PlayScene(freePlayStyle()) {}

// Only balloons 1 and 2 shift with I5_Width: at 100 they stand at 570 and 500. The other lanes are
// fixed.
float Normal_View::laneX(int n) {
  switch (n) {
    case 1:
      return static_cast<float>(700.0 - 1.3 * I5_Width);
    case 2:
      return static_cast<float>(630.0 - 1.3 * I5_Width);
    case 3:
      return 560.0f;
    case 4:
      return 350.0f;
    case 5:
      return 250.0f;
    case 6:
      return 100.0f;
    case 7:
      return 300.0f;
    default:
      return 400.0f;
  }
}

// Worked out anew for each flight and captured by value there, so the size restored at the end is
// the one that held when the flight was set up.
engine::Vec2 Normal_View::normalScale() const {
  const DesignFactors f = designFactors();
  return {f.fx * Size_Ballon, f.fy * Size_Ballon};
}

bool Normal_View::init() {
  if (!PlayScene::init()) return false;
  setName("Normal_View");
  demoClass::setMultiTouchOn(false);
  setMultiTouchEnabled(false);
  Which_Level = 1;

  // Free play is the first mode: no previous one.
  if (auto panel = addSettingPanel()) {
    if (auto* previous = panel->previousButton()) previous->setScale(0.0f);
  }

  skyStage_ = 1;
  isSettingScreenOpen = false;
  setBackKeyEnabled(false);
  setTouchEnabled(true);

  loadBalloonSettings();

  GoogleAnalytics::reportScreen(*this, "Zeffolo_Normal_View");

  demoClass::QELPromotion_ShowHomeScreenPopup(false);

  scheduleOnce([this](float) { keyPadTouchOnOff(); }, "keyPadTouchOnOff", 2.0f);
  schedule([this](float) { ScaleMyView(); }, "ScaleMyView", 0.0f);
  ScaleMyView_Init();

  if (auto celebration = ParticleSetup::create()) {
    prtclNormal = celebration;
    addChild(celebration, 100);
  }
  demoClass::QELPromotion_HideMoreButton();

  const DesignFactors f = designFactors();
  addSkyPictures();
  addClouds(static_cast<float>(I5_Width) + 1200.0f);
  addSnow();
  addSuns();
  addContrastLayer();

  const engine::Vec2 scale = normalScale();
  engine::Random& random = engine::Random::shared();
  for (int n = 1; n <= kBalloons; ++n) {
    const std::size_t i = idx(n);
    const BalloonFiles files = balloonFiles(n);
    const std::string& json = files.json;
    const std::string& atlas = files.atlas;
    const std::string stringJson = withNumber("%d_1.json", n);
    const std::string stringAtlas = withNumber("%d_1.atlas", n);

    auto balloon = makeSkeleton(json, atlas, "default", "idle1");
    balloon->setPosition(10000.0f, 10000.0f);  // out of sight until its first flight
    balloon->setScale(scale.x, scale.y);
    addChild(balloon, 50);
    balloons_[i] = balloon;

    auto face = makeSkeleton("face.json", "face.atlas", "default", "idle_EB");
    face->setPosition(23.0f, 250.0f);
    balloon->addChild(face, 50);
    // Time scales from 0.75 up to 1 keep the faces from animating in step.
    face->setTimeScale(0.75f + 0.25f * random.unit());
    faces_[i] = face;

    auto string = makeSkeleton(stringJson, stringAtlas, "default", "idle1");
    string->setPosition(-3.0f, -5.0f);
    balloon->addChild(string, -1);
    strings_[i] = string;

    // A second balloon from the same skeleton files but with its own node, so its flight and its
    // pop leave the colour balloon of that number alone. It waits below the screen until chosen.
    auto objectBalloon = makeSkeleton(json, atlas, "default", "idle1");
    objectBalloon->setScale(scale.x, scale.y);
    addChild(objectBalloon, 50);
    objectBalloons_[i] = objectBalloon;
    auto objectString = makeSkeleton(stringJson, stringAtlas, "default", "idle1");
    objectString->setPosition(-3.0f, -5.0f);
    objectBalloon->addChild(objectString, -1);
    objectStrings_[i] = objectString;
    // Its lane is drawn once and kept for the scene.
    std::uint32_t spread = 651;
    // The draw gives 0 to spread - 1, so x runs from 100 up to 750, 600 or 450 for spreads of 651,
    // 501 and 351.
    if (isIphone5) spread = Size1 == 2 ? 351 : 501;
    objectBalloon->setPosition(100.0f + static_cast<float>(random.modulo(spread)), -600.0f);
  }

  settingsButton_ = engine::Sprite::create("Setting_ScreenBTN.png");
  settingsButton_->setPosition(155.0f - static_cast<float>(I5_Width),
                               714.0f - static_cast<float>(I5_Height / 5));
  settingsButton_->setScale(f.fm);
  addChild(settingsButton_, 10000);

  warmUp();
  watchPlayTime();
  // With the opening hint the game starts after the countdown; without it
  // (a scene rebuilt after the countdown has run), at once.
  if (Go_123_Manage) {
    ShowHint();
  } else {
    startPlaying();
  }
  return true;
}

void Normal_View::StartGame() {
  engine::logDebug("Starrt gameeeeeeeeeee");
  // There may be no label, hence the test; it is shrunk to nothing, not removed.
  if (countdownLabel_) countdownLabel_->setScale(0.0f);
  startPlaying();
}

// Call this once per scene. Each BallonMove and Items_Ballon_RunAction begins a chain that renews
// itself, so a second call would set two flights on the same balloon. balloonsActive_ opens the
// balloons to taps in onTouchesBegan.
void Normal_View::startPlaying() {
  balloonsActive_ = true;
  for (int n = 1; n <= kBalloons; ++n) BallonMove(n);
  Items_Ballon_RunAction();
  scheduleOnce([this](float) { sunIdealEB(); }, "sunIdealEB", 0.2f);
  schedule([this](float) { BackgroundEffect(); }, "BackgroundEffect", 10.0f);
  scheduleUpdate();
}

// Dereferences each colour balloon, so it may run only after init has filled the array.
void Normal_View::forEachBalloon(const std::function<void(engine::Node&)>& visit) {
  PlayScene::forEachBalloon(visit);
  for (auto& balloon : balloons_) visit(*balloon);
}

// ---------------------------------------------------------------- flights

void Normal_View::BallonMove(int n) {
  const Lane& lane = kLanes[idx(n)];
  engine::Random& random = engine::Random::shared();
  const float x = laneX(n);
  // Balloon 8 with a draw of 0.5 starts at -600 - 400 * 0.5 = -800. It is put there before the
  // pause, so it waits out of sight.
  const engine::Vec2 start(x, -lane.depth - lane.depthRange * random.unit());
  auto& balloon = balloons_[idx(n)];
  balloon->setPosition(start);

  std::vector<engine::ActionPtr> steps;
  if (n > 1)
    steps.push_back(engine::DelayTime::create(lane.pause + lane.pauseRange * random.unit()));
  steps.push_back(engine::MoveTo::create(flightTime(), {x, kTopY}));
  // Must come before the scale is restored: otherwise a popped balloon would reappear at the top
  // of its path instead of below the screen.
  steps.push_back(engine::Place::create(start));
  const engine::Vec2 scale = normalScale();
  // A balloon popped on the way comes back only here, at its new start.
  steps.push_back(engine::CallFunc::createWithNode(
      [scale](engine::Node* node) { node->setScale(scale.x, scale.y); }));
  // The last step queues the next flight with a fresh depth, pause and time; only the lane's x
  // stays the same.
  steps.push_back(engine::CallFunc::create([this, n] { BallonMove(n); }));
  balloon->runAction(engine::Sequence::create(std::move(steps)));
}

void Normal_View::Items_Ballon_RunAction() {
  engine::SkeletonNode* balloon = &chooseObjectBalloon();
  engine::logDebug("Rand_Texture_Change => %d", objectNumber_);
  engine::Random& random = engine::Random::shared();

  // The order of these draws (pause, height, time) is part of what a seed
  // replays.
  const float pause = static_cast<float>(1.2 + 1.6 * random.unitClosed());
  // The lane comes from the balloon's own position, set in init. It survives because the flight
  // moves straight up and Place returns it to the same x.
  const float x = balloon->position().x;
  // The end height varies from 800 to 950, so with equal times the climbing speed differs a little
  // too.
  const float top = kTopY + 150.0f * random.unit();
  const float seconds = flightTime();
  const engine::Vec2 scale = normalScale();
  // The next object balloon is chosen only after this one is back at -600, at full size, and
  // Ballon_Object_Remove has run. That order keeps a single object balloon in flight.
  balloon->runAction(engine::Sequence::create({
      engine::DelayTime::create(pause),
      engine::MoveTo::create(seconds, {x, top}),
      engine::Place::create({x, -600.0f}),
      engine::CallFunc::createWithNode(
          [scale](engine::Node* node) { node->setScale(scale.x, scale.y); }),
      engine::CallFunc::create([this] { Ballon_Object_Remove(); }),
      engine::CallFunc::create([this] { Items_Ballon_RunAction(); }),
  }));
}

// Keeps each face on its balloon's animated bone. Elapsed time is not needed, as only the current
// pose counts. The last balloon has its own bone name and extra values, so a change of its
// skeleton must be matched here.
void Normal_View::update(float dt) {
  (void)dt;
  for (int n = 1; n <= kBalloons; ++n) {
    if (n < kBalloons) {
      followBone(*balloons_[idx(n)], *faces_[idx(n)], "Balloon_1");
    } else {
      followBone(*balloons_[idx(n)], *faces_[idx(n)], "Layer 0", 0.8f, 40.0f);
    }
  }
}

// ---------------------------------------------------------------- touches

void Normal_View::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  // Comes first because the hit tests below and the particles in popBalloon read touchPoint_.
  rememberTouch(touches);
  if (isSettingScreenOpen || touchTakenByPanel(touches)) return;
  const engine::Vec2 p = touchPoint_;

  // There is no return here, so the touch that hits the hint is still tested against the button,
  // the balloons and the sun.
  if (Go_123_Manage && hintBalloon_ && hintBalloon_->boundingBox().containsPoint(p)) hintTapped();

  // Tested before balloonsActive_, so the settings can be opened while the opening hint is still
  // running.
  if (settingsButton_->boundingBox().containsPoint(p)) {
    openSettingScreen();
    return;
  }

  if (!balloonsActive_) return;

  // At most one balloon pops per touch. Where several overlap, balloon 1 wins, then the object
  // balloon, then the lowest number from 2 up. The test for objectBalloonNumber_ >= 1 must stay
  // first, since it guards the index.
  if (balloons_[0]->boundingBox().containsPoint(p)) {
    popBalloon(1);
  } else if (objectBalloonNumber_ >= 1 &&
             objectBalloons_[idx(objectBalloonNumber_)]->boundingBox().containsPoint(p)) {
    popObjectBalloon();
  } else {
    for (int n = 2; n <= kBalloons; ++n) {
      if (balloons_[idx(n)]->boundingBox().containsPoint(p)) {
        popBalloon(n);
        break;
      }
    }
  }

  // Not part of the chain above, so one touch can pop a balloon and reach the sun behind it. The
  // lock keeps further taps from restarting the sun's animations.
  if (sun_->boundingBox().containsPoint(p) && !sunTapLock_ &&
      (!style_.sunTapNeedsOpaqueSun || sun_->opacity() == 255)) {
    sunTapLock_ = true;
    sunSquash();
    sunTapAnimations();
    scheduleOnce([this](float) { SunTouchOn(); }, "SunTouchOn", 3.0f);
  }
}

// Every fifth pop releases a bird and returns early, without particles and without counting
// towards praise. With both counters at zero, pops 1 to 4 count, pop 5 is a bird and pop 6 brings
// the first praise; the next comes at pop 12.
void Normal_View::popBalloon(int n) {
  auto& balloon = balloons_[idx(n)];
  balloon->setScale(0.0f);  // its flight goes on unseen and brings it back
  // For a child who tells the balloons apart by their patterns, the colour
  // is named too, right after the pop's own sound, so pattern and word go
  // together.
  const bool sayColour = colourBlindBalloons();
  ++birdCounter_;
  if (birdCounter_ == 5) {
    birdCounter_ = 0;
    // Draws 1, 2 or 3 once and uses it for both the sound and the bird, so the two match.
    const int kind = static_cast<int>(engine::Random::shared().modulo(3)) + 1;
    engine::audio().playEffect(birdSound(kind));
    if (sayColour) playVoice(colourWordSound(n));
    auto bird = kind == 2 ? Ballon_Bird2() : kind == 3 ? Ballon_Bird3() : Ballon_Bird1();
    flyBirdAway(bird, {balloon->position().x, -700.0f}, 2.5f);
    return;
  }
  engine::audio().playEffect("balloon tap.mp3");
  if (sayColour) playVoice(colourWordSound(n));
  ++appreciationCounter_;
  if (appreciationCounter_ == 5) {
    // The praise waits for the colour's word, so the two are not said at once.
    if (sayColour) {
      scheduleOnce([this](float) { randomAppretiation(); }, "randomAppretiation",
                   kColourWordSeconds);
    } else {
      randomAppretiation();
    }
    appreciationCounter_ = 0;
  }
  auto particles = Ballon_Particle_Show();
  balloonTexture_ = engine::TextureCache::shared().addImage(balloonFiles(n).popPicture);
  particles->setTexture(balloonTexture_);
  particles->setPosition(touchPoint_);
}

// The caller must have checked that objectBalloonNumber_ is at least 1. The shrinking takes no
// time and runs beside the flight, not in its place, so the sequence from Items_Ballon_RunAction
// still finishes and moves on to the next balloon.
void Normal_View::popObjectBalloon() {
  engine::audio().playEffect("balloon tap.mp3");
  engine::audio().playEffect(withNumber("objSnd%d.mp3", objectBalloonNumber_));
  objectBalloons_[idx(objectBalloonNumber_)]->runAction(
      engine::Spawn::create({engine::ScaleTo::create(0.0f, 0.0f),
                             engine::CallFunc::create([this] { Object_Particle_Show(); })}));
}

void Normal_View::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  // Only the position is kept: balloons pop when a touch begins, so dragging a finger across one
  // does nothing.
  rememberTouch(touches);
}

void Normal_View::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  rememberTouch(touches);
  engine::logDebug("point(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint_.x),
                   static_cast<double>(touchPoint_.y));
}

void Normal_View::onBackKey() {
  leaveToLevelScreen();
}

}  // namespace zeffolo

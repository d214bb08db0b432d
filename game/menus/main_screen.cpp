/*
 * Puts together the title scene and answers its touches. init builds the nodes at once, addSky
 * before addTitle because the letters become children of skyLayer_, while timers start the vocal,
 * open up touches and keep the vertical scale and the children's expressions going. onTouchesBegan
 * handles at most one button and then offers the same touch to touchTitle. Play switches touches
 * off and changes scene when its bounce ends. The language popup and the leave card block the
 * buttons while open, and onBackKey deals with the popup before it turns to leaving.
 */
#include "game/menus/main_screen.h"

#include <cstdint>
#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/language_popup.h"
#include "game/core/navigation.h"
#include "game/core/skeleton_cache.h"
#include "game/core/vertical_scale.h"
#include "game/menus/detail/menu_parts.h"
#include "game/overlays/calm_mode.h"
#include "game/overlays/grown_up_gate.h"
#include "game/overlays/particle_setup.h"
#include "game/platform/demo_class.h"
#include "game/platform/google_analytics.h"
#include "game/platform/host.h"

namespace zeffolo {
namespace {

// The title's letters once landed: in front of the front clouds (z 5).
constexpr int kLandedTitleZ = 6;

using engine::Vec2;

// One jump in place, repeated: the title letters breathe at their own pace.
engine::ActionPtr idleJump(float seconds, float height) {
  // The zero offset makes each jump end where it began, so the endless loop does not drift.
  return engine::RepeatForever::create(engine::JumpBy::create(seconds, Vec2(), height, 1));
}

// 3.5-5.5 s and 5-8 units, from two draws in [0, 1) taken while building.
engine::ActionPtr randomIdleJump() {
  // Separate statements fix the order of the two draws, which C++ leaves open for arguments of one
  // call. Draws of 0.25 and 0.5 give 3.5 + 0.5 = 4.0 s and 5 + 1.5 = 6.5 units.
  auto& random = engine::Random::shared();
  const float r1 = random.unit();
  const float r2 = random.unit();
  return idleJump(3.5f + 2.0f * r1, 5.0f + 3.0f * r2);
}

// One skeleton's entry for addChildren. The inset is applied to start and end alike, so it shifts
// the path without bending it.
struct ChildSetup {
  const char* json;
  const char* atlas;
  const char* idle;
  Vec2 start;  // before the wide-phone inset
  Vec2 scale;  // negative x mirrors
  float delay;
  Vec2 end;
  float seconds;
  int inset;  // -1: moved left by the inset, +1: right
};

// One reaction for the boy and the girl, each together with the shadow: the Once animation plays a
// single time, then the Then animation loops until another expression replaces it.
struct Expression {
  const char* boysOnce;
  const char* boysThen;
  const char* girlsOnce;
  const char* girlsThen;
};

// The looping names are spelled differently for boys and girls (Idle_Eb, idle_EB), so a name
// cannot simply be copied across. In each row just one of the two sides ends in its Eb loop.
constexpr Expression kExpressions[6] = {
    {"Idle_Left", "Idle_Eb", "Down_cross_left", "idle"},
    {"Left_side", "Idle", "Left_side", "idle_EB"},
    {"Right_side", "Idle_Eb", "Right_side", "idle"},
    {"up_cross_left", "Idle", "jump", "idle_EB"},
    {"cute_smile", "Idle_Eb", "up_cross_right", "idle"},
    {"up_cross_right", "Idle", "Down_cross_left_talk", "idle_EB"},
};

}  // namespace

engine::ScenePtr Main_Screen::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<Main_Screen> Main_Screen::create() {
  return engine::makeNode<Main_Screen>();
}

bool Main_Screen::init() {
  if (!engine::Layer::init()) return false;
  setName("Main_Screen");
  // Read ahead, so that the first vocal and button cost their frames nothing.
  engine::audio().prepareEffects({kVocal, kButtonSound, kPlaySound});

  scheduleOnce([this](float) { Multi_Variable_False(); }, "Multi_Variable_False", 1.0f);
  scheduleOnce([this](float) { setTouch(); }, "setTouch", kTouchesAfter);
  scheduleOnce([this](float) { show_default_cust_popup(); }, "show_default_cust_popup", 2.0f);
  scheduleOnce([this](float) { startVocal(); }, "startVocal", 2.0f);
  scheduleOnce([this](float) { ShowCustPopup(); }, "ShowCustPopup", 0.5f);
  isMainScreen = true;

  setBackKeyEnabled(true);
  if (auto particles = ParticleSetup::create()) {
    parOBJ = particles;
    addChild(particles, 100);
  }

  background_ = detail::addMenuBackground(*this, "main_bg.png", "main_bg_i-phone.png");

  Create_Cloud();
  addButtons();
  startMusic();
  addSky();
  addTitle();
  addChildren();

  // randomExpression uses all four skeletons without a null check, which relies on addChildren
  // having filled them in above.
  schedule([this](float) { randomExpression(); }, "randomExpression", 3.0f, kRepeatForever, 2.0f);
  schedule([this](float) { ScaleMyView(); }, "ScaleMyView", 0.0f);
  ScaleMyView_Init();

  GoogleAnalytics::reportScreen(*this, "Zeffolo_Main_Screen");
  return true;
}

void Main_Screen::Create_Cloud() {
  detail::addMenuClouds(*this);
}

void Main_Screen::addButtons() {
  const DesignFactors f = designFactors();
  const float inset = static_cast<float>(I5_Width);

  rays_ = engine::Sprite::create("main_rays.png");
  // This is also the play button's resting place, so the rays turn around the button.
  rays_->setPosition(515.0f, 132.0f);
  rays_->setScale(f.fm);
  addChild(rays_);
  // A full turn in 3 s and a full turn back in 8 s bring the angle to its start after 11 s, so the
  // loop repeats without a visible step.
  rays_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::RotateBy::create(3.0f, 360.0f), engine::RotateBy::create(8.0f, -360.0f)})));

  // Each button slides in, then keeps drawing the eye with its own loop.
  auto enter = [](engine::Sprite& button, Vec2 place, engine::ActionPtr loop) {
    // An endless loop cannot be a step that a sequence waits for, so a callback starts it once the
    // slide is over. The lambda's copy of the pointer keeps the loop alive for those 0.8 s.
    button.runAction(engine::Sequence::create(
        {engine::EaseBackInOut::create(engine::MoveTo::create(0.8f, place)),
         engine::CallFunc::createWithNode(
             [loop](engine::Node* target) { target->runAction(loop); })}));
  };
  auto pulse = [] {
    // One beat takes 3.4 s: 3.0 s of rest, 0.2 s growing and 0.2 s shrinking.
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(3.0f), engine::ScaleTo::create(0.2f, 1.1f),
         engine::ScaleTo::create(0.2f, 1.0f)}));
  };

  playButton_ = engine::Sprite::create("main_play.png");
  playButton_->setPosition(515.0f, 1000.0f);
  playButton_->setScale(f.fm);
  addChild(playButton_);
  enter(*playButton_, Vec2(515.0f, 132.0f), pulse());

  // The picture follows the shared switch, so a choice made earlier shows when the screen is built
  // again.
  musicButton_ =
      engine::Sprite::create(isBackground_SoundOn ? "main_soundon.png" : "main_soundof.png");
  musicButton_->setPosition(1200.0f, 132.0f);
  musicButton_->setScale(f.fm);
  addChild(musicButton_);
  enter(*musicButton_, Vec2(713.0f, 132.0f),
        engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create(4.0f), engine::RotateBy::create(0.5f, 360.0f)})));

  effectsButton_ = engine::Sprite::create(isEffect_SoundOn ? "main_micon.png" : "main_micof.png");
  effectsButton_->setPosition(60.0f, 1000.0f);
  effectsButton_->setScale(f.fm);
  addChild(effectsButton_);
  // The inset makes up for the layer's move to the right on wide phones; the places of the play
  // and music buttons carry no such correction.
  enter(*effectsButton_, Vec2(60.0f - inset, 720.0f),
        engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create(4.0f), engine::ScaleTo::create(0.2f, 1.1f),
             engine::ScaleTo::create(0.2f, 1.0f)})));

  // Off screen and at scale 0: no touch reaches it in this version.
  languageButton_ = engine::Sprite::create("main_multi.png");
  languageButton_->setPosition(2500.0f, 1000.0f);
  languageButton_->setScale(0.0f);
  addChild(languageButton_);
}

void Main_Screen::startMusic() {
  detail::startMenuMusic(kMusic);
}

void Main_Screen::addSky() {
  const DesignFactors f = designFactors();
  // Sky and title get a layer of their own, so that the skew in touchTitle tilts them as one and
  // leaves buttons and children upright.
  skyLayer_ = engine::Layer::create();
  addChild(skyLayer_);
  struct SkyPart {
    const char* picture;
    Vec2 position;
    int z;
  };
  // The gap between depths 0 and 5 lets the flying letters pass behind both front pieces and still
  // stay in the same layer.
  const SkyPart parts[3] = {{"main_sky1.png", {507, 495}, 0},
                            {"main_sky2.png", {511, 490}, 5},
                            {"main_sky2.png", {509, 421}, 5}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto sky = engine::Sprite::create(parts[i].picture);
    sky->setPosition(parts[i].position);
    sky->setScale(f.fx, f.fy);
    skyLayer_->addChild(sky, parts[i].z);
    skySprites_[i] = sky;
  }
}

void Main_Screen::addTitle() {
  const DesignFactors f = designFactors();
  titleTargets_ = {Vec2(216, 580), Vec2(357, 564), Vec2(446, 588), Vec2(513, 582),
                   Vec2(594, 578), Vec2(720, 586), Vec2(844, 552)};
  for (std::size_t i = 0; i < titleLetters_.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    auto letter = engine::Sprite::create(engine::format("main_title_%d.png", k));
    const Vec2 target = titleTargets_[i];
    // The two letters of the middle rise from below, the rest fall from above.
    const bool rises = (k == 5 || k == 6);
    // Letter 5 starts at 578 - 140 = 438 and rises; letter 1 starts at 580 + 1000 = 1580 and
    // falls. x is final from the start, so the move is vertical.
    letter->setPosition(target.x, rises ? target.y - 140.0f : target.y + 1000.0f);
    letter->setScale(f.fx, f.fy);
    skyLayer_->addChild(letter, 0);
    // Each letter comes in behind the front clouds (z 5) and, once it has
    // landed, stands in front of them, so the cloud never cuts its foot.
    letter->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f * static_cast<float>(k)),
         engine::EaseBounceOut::create(engine::MoveTo::create(0.2f, target)),
         engine::CallFunc::createWithNode(
             [](engine::Node* node) { node->setLocalZOrder(kLandedTitleZ); })}));
    // The jump must not begin while the entry move still sets the position. The last letter lands
    // at 7 * 0.3 + 0.2 = 2.3 s, so 3.0 s is late enough for all seven.
    detail::runForeverAfter(*letter, 3.0f, randomIdleJump());
    titleLetters_[i] = letter;
  }

  pop_ = engine::Sprite::create("main_pop.png");
  pop_->setPosition(395.0f, -406.0f);
  pop_->setScale(f.fx, f.fy);
  skyLayer_->addChild(pop_, 5);
  // Lands at 2.6 s, again before its idle jump at 3.0 s. It comes up just after the last title
  // letter has landed.
  pop_->runAction(engine::Sequence::create(
      {engine::DelayTime::create(2.4f),
       engine::EaseBounceOut::create(engine::MoveTo::create(0.2f, Vec2(395, 406)))}));
  detail::runForeverAfter(*pop_, 3.0f, idleJump(4.2f, 6.0f));

  funTargets_ = {Vec2(642, 424), Vec2(734, 417), Vec2(841, 418)};
  // These follow pop_, which lands at 2.6 s. The last one lands at 3.1 + 0.2 = 3.3 s, well ahead
  // of the idle jumps at 5.0 s.
  const float funDelays[3] = {2.7f, 2.9f, 3.1f};
  for (std::size_t i = 0; i < funLetters_.size(); ++i) {
    auto letter =
        engine::Sprite::create(engine::format("main_title_fun_%d.png", static_cast<int>(i) + 1));
    const Vec2 target = funTargets_[i];
    letter->setPosition(target.x, target.y + 1000.0f);
    letter->setScale(f.fx, f.fy);
    skyLayer_->addChild(letter, 5);
    letter->runAction(engine::Sequence::create(
        {engine::DelayTime::create(funDelays[i]),
         engine::EaseBounceOut::create(engine::MoveTo::create(0.2f, target))}));
    detail::runForeverAfter(*letter, 5.0f, randomIdleJump());
    funLetters_[i] = letter;
  }
}

void Main_Screen::addChildren() {
  // A shadow shares its child's delay, duration, scale and inset, so the two rise together. A
  // change to one row has to be made in its partner as well.
  const ChildSetup children[4] = {
      {"Shadow_boy.json",
       "Shadow_boy.atlas",
       "Idle_Eb",
       {111, -500},
       {-0.585f, 0.585f},
       0.3f,
       {111, -33},
       2.0f,
       -1},
      {"Shadow_girl.json",
       "Shadow_girl.atlas",
       "idle_EB",
       {940, -550},
       {0.55f, 0.55f},
       0.4f,
       {937, -23},
       2.5f,
       +1},
      {"boy.json",
       "boy.atlas",
       "Idle_Eb",
       {113, -500},
       {-0.585f, 0.585f},
       0.3f,
       {113, -35},
       2.0f,
       -1},
      {"girl.json",
       "girl.atlas",
       "idle_EB",
       {940, -550},
       {0.55f, 0.55f},
       0.4f,
       {940, -25},
       2.5f,
       +1},
  };
  // Same order as the rows above: the index alone ties a skeleton to its member, and a swap would
  // give the boy the girl's animation names.
  std::shared_ptr<engine::SkeletonNode>* slots[4] = {&shadowBoy_, &shadowGirl_, &boy_, &girl_};
  for (std::size_t i = 0; i < 4; ++i) {
    const ChildSetup& c = children[i];
    // With I5_Width at 40, the boy's x becomes 113 - 40 = 73 and the girl's 940 + 40 = 980, at
    // both ends of the move.
    const float dx = static_cast<float>(c.inset * I5_Width);
    auto child = createSkeleton(c.json, c.atlas);
    child->setSkin("default");
    // randomExpression writes to track 1 as well, so an expression replaces this idle loop and
    // does not play on top of it.
    child->setAnimation(1, c.idle, true);
    child->setPosition(c.start.x + dx, c.start.y);
    child->setScale(c.scale.x, c.scale.y);
    addChild(child);
    child->runAction(
        engine::Sequence::create({engine::DelayTime::create(c.delay),
                                  engine::MoveTo::create(c.seconds, Vec2(c.end.x + dx, c.end.y))}));
    *slots[i] = child;
  }
}

void Main_Screen::randomExpression() {
  // Drops what the last animation left on parts that the next one does not move. It happens on
  // each call, even when the draw below picks no expression.
  for (auto* child : {boy_.get(), shadowBoy_.get(), girl_.get(), shadowGirl_.get()})
    child->setToSetupPose();
  // The mask keeps the low three bits: a draw of 13 gives 5, the last row. 6 and 7 have no row, so
  // on those the running loops simply go on.
  const std::uint32_t r = engine::Random::shared().next() & 7u;
  if (r >= 6) return;
  const Expression& e = kExpressions[r];
  // Child and shadow get the same pair, which keeps their poses alike. The loop is queued behind
  // the single play, so the figure does not stop at its end.
  for (auto* boy : {boy_.get(), shadowBoy_.get()}) {
    boy->setAnimation(1, e.boysOnce, false);
    boy->addAnimation(1, e.boysThen, true, 0.0f);
  }
  for (auto* girl : {girl_.get(), shadowGirl_.get()}) {
    girl->setAnimation(1, e.girlsOnce, false);
    girl->addAnimation(1, e.girlsThen, true, 0.0f);
  }
}

// Runs from init's timer, and again 2 s after a tap on the language button has switched touches
// off.
void Main_Screen::setTouch() {
  setTouchEnabled(true);
}
// Ends the lock that touchTitle sets, so the title answers again.
void Main_Screen::setFlag() {
  titleTapLock_ = false;
}
void Main_Screen::Multi_Variable_False() {
  isMultiLanguagePopupOpen = false;
}

// Sets the shared flags anew half a second after creation; Multi_Variable_False clears the popup
// flag once more at 1.0 s.
void Main_Screen::ShowCustPopup() {
  isMainScreen = true;
  isMultiLanguagePopupOpen = false;
  demoClass::QELPromotion_ShowMoreButton();
}

void Main_Screen::show_default_cust_popup() {
  demoClass::QELPromotion_ShowHomeScreenPopup(true);
}
void Main_Screen::startVocal() {
  engine::audio().playEffect(kVocal);
}

// Called when the play button's bounce is over, about 0.5 s after the tap. By then touches are off
// and the music is paused.
void Main_Screen::play() {
  isMainScreen = false;
  goTo(Screen::Level, kFadeSeconds);
}

void Main_Screen::ScaleMyView() {
  followScale(*this, ScaleForm::Menu);
}

void Main_Screen::ScaleMyView_Init() {
  applyScaleAtCreation(*this);
}

// Does not ask whether a popup may open: openLanguagePopup checks that first, and the button path
// relies on the tests in onTouchesBegan. If no popup is made, `language` keeps its former value.
void Main_Screen::MultiLanguage_Action() {
  demoClass::QELPromotion_ShowHomeScreenPopup(false);
  if (auto popup = makeLanguagePopup()) {
    addChild(popup, kLanguagePopupZOrder);
    language = popup;
  }
}

// Both signs of a popup count: the flag is shared and timers clear it at 0.5 s and 1.0 s, while
// `language` stays valid as long as the popup node lives.
bool Main_Screen::canOpenLanguagePopup() const {
  // Not during the intro, not once a scene change has begun, one popup at a
  // time, and not under the leave card, which answers first.
  return isTouchEnabled() && !isMultiLanguagePopupOpen && language.expired() && !leaveBox();
}

// True only if a popup really came up: `language` was expired before the call, so a live one
// afterwards is the new one.
bool Main_Screen::openLanguagePopup() {
  if (!canOpenLanguagePopup()) return false;
  engine::audio().playEffect(kButtonSound);
  demoClass::QELPromotion_HideMoreButton();
  MultiLanguage_Action();
  return !language.expired();
}

void Main_Screen::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  const Vec2 world = touches.front().location;
  touchPoint_ = convertToNodeSpace(world);
  if (isMultiLanguagePopupOpen) return;
  // The leave card is modal: what it covers does not answer.
  if (leaveBox()) return;

  // The chain stops at the first button hit. It uses the buttons without null checks because init
  // has made them before touches are switched on.
  auto& audio = engine::audio();
  if (effectsButton_->boundingBox().containsPoint(touchPoint_)) {
    // The click starts before the switch flips, so the tap that turns effects off still starts at
    // the old volume. Volume and picture then follow the new value: from on to off they become 0
    // and main_micof.png.
    audio.playEffect(kButtonSound);
    effectsButton_->runAction(detail::pressBounce((isIphone || isIphone5) ? 1.2f : 1.0f));
    isEffect_SoundOn = !isEffect_SoundOn;
    audio.setEffectsVolume(isEffect_SoundOn ? 1.0f : 0.0f);
    effectsButton_->setTexture(isEffect_SoundOn ? "main_micon.png" : "main_micof.png");
  } else if (musicButton_->boundingBox().containsPoint(touchPoint_)) {
    audio.playEffect(kButtonSound);
    musicButton_->runAction(detail::pressBounce(1.0f));
    isBackground_SoundOn = !isBackground_SoundOn;
    // Only the volume changes, so the music runs on silently and is not restarted when it is
    // switched back on.
    audio.setBackgroundMusicVolume(isBackground_SoundOn ? musicOnVolume() : 0.0f);
    musicButton_->setTexture(isBackground_SoundOn ? "main_soundon.png" : "main_soundof.png");
  } else if (playButton_->boundingBox().containsPoint(touchPoint_)) {
    if (auto particles = parOBJ.lock())
      particles->ResetParticle(false, playButton_->position(), 0.0f);
    audio.pauseBackgroundMusic();
    // Off at once, because the scene change waits for the bounce: a second tap in that half second
    // would queue another play().
    setTouchEnabled(false);
    audio.playEffect(kPlaySound);
    playButton_->runAction(engine::Sequence::create(
        {detail::pressBounce(1.0f), engine::CallFunc::create([this] { play(); })}));
    demoClass::QELPromotion_HideMoreButton();
  } else if (languageButton_->boundingBox().containsPoint(touchPoint_)) {
    audio.playEffect(kButtonSound);
    setTouchEnabled(false);
    // The 0.5 s bounce ends first and opens the popup; this timer gives touches back after that.
    scheduleOnce([this](float) { setTouch(); }, "setTouch", 2.0f);
    demoClass::QELPromotion_HideMoreButton();
    languageButton_->runAction(engine::Sequence::create(
        {detail::pressBounce(1.0f), engine::CallFunc::create([this] { MultiLanguage_Action(); })}));
  }
  // Outside the chain on purpose of order: a touch that hits a button and also lies on the sky
  // sets off both.
  touchTitle(world);
}

// Returns true when the touch started the vocal and the wobble, false when it missed the sky or
// the lock is on. The sky sprites are children of skyLayer_, so the point is taken into that
// layer's space.
bool Main_Screen::touchTitle(Vec2 worldPoint) {
  const Vec2 inSky = skyLayer_->convertToNodeSpace(worldPoint);
  for (const auto& sky : skySprites_) {
    if (!sky->boundingBox().containsPoint(inSky) || titleTapLock_) continue;
    titleTapLock_ = true;
    scheduleOnce([this](float) { setFlag(); }, "setFlag", kTitleLockSeconds);
    engine::audio().playEffect(kVocal);
    // The skews add up to 10 - 20 + 10 = 0, so the layer stands straight again after 3 * 0.4 = 1.2
    // s. Returning at the first hit keeps overlapping sky pieces from starting it twice.
    skyLayer_->runAction(engine::Sequence::create(
        {engine::EaseBackOut::create(engine::SkewBy::create(0.4f, 10.0f, 0.0f)),
         engine::EaseBackOut::create(engine::SkewBy::create(0.4f, -20.0f, 0.0f)),
         engine::EaseBackOut::create(engine::SkewBy::create(0.4f, 10.0f, 0.0f))}));
    return true;
  }
  return false;
}

void Main_Screen::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front().location);
}

void Main_Screen::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  engine::logDebug("point(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint_.x),
                   static_cast<double>(touchPoint_.y));
}

void Main_Screen::onBackKey() {
  engine::audio().stopAllEffects();
  if (isMultiLanguagePopupOpen) {
    // Flag and pointer are both reset, since canOpenLanguagePopup asks both; otherwise the popup
    // could not be opened again.
    isMultiLanguagePopupOpen = false;
    if (auto popup = language.lock()) popup->removeFromParent();
    language.reset();
    demoClass::QELPromotion_ShowHomeScreenPopup(true);
    demoClass::QELPromotion_ShowMoreButton();
    return;
  }
  // Leaving is a grown-up's choice: the offer waits behind the gate. An
  // open box closes on Back without it.
  if (hasJavaSide()) {
    GrownUpGate::guard([] { demoClass::ShowExitOffer(); });
    return;
  }
  if (leaveBox()) {
    toggleLeaveBox();
    return;
  }
  // The gate may answer after this screen is gone. The weak pointer then locks to null and nothing
  // happens, where a captured `this` would dangle.
  std::weak_ptr<engine::Node> weak = weak_from_this();
  GrownUpGate::guard([weak] {
    if (auto node = weak.lock()) static_cast<Main_Screen*>(node.get())->toggleLeaveBox();
  });
}

void Main_Screen::toggleLeaveBox() {
  // An open box is closed and the call ends here, so a second box is never added beside it.
  if (auto open = leaveBox()) {
    open->close();
    return;
  }
  auto box = LeaveBox::create();
  if (!box) return;
  // Inside the scene, over the screen layer: it keeps its place and size
  // whatever the screen's own vertical scale does.
  engine::Node* holder = parent() != nullptr ? parent() : this;
  holder->addChild(box, LeaveBox::kZOrder);
  leaveBox_ = box;
}

}  // namespace zeffolo

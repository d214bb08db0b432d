#include "game/rest/rest_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/events.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scale9_sprite.h"
#include "engine/storage/settings_store.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/play_time.h"
#include "game/core/settings.h"
#include "game/core/skeleton_cache.h"
#include "game/overlays/calm_mode.h"
#include "game/overlays/grown_up_gate.h"
#include "game/platform/demo_class.h"
#include "game/platform/host.h"

namespace zeffolo {
namespace {

using engine::Color3B;
using engine::Vec2;

constexpr Vec2 kCentre{512.0f, 384.0f};
constexpr const char* kFont = "Comfortaa-Bold.ttf";
constexpr const char* kStarFont = "DejaVuSans.ttf";
constexpr const char* kStar = "\xE2\x98\x85";  // a five-pointed star
constexpr const char* kButtonSound = "Other button.mp3";

// The sun sleeps on the hills at the left; the moon of the night picture
// keeps the top right.
constexpr Vec2 kSunAt{190.0f, 245.0f};
constexpr float kSunScale = 1.35f;
constexpr float kSunBreath = 0.35f;  // the idle's pace: slow, sleeping breaths

// Stars in the open sky, clear of the moon and the sun.
constexpr std::array<Vec2, RestScreen::kStars> kStarSpots = {{
    {120, 690},
    {260, 600},
    {380, 720},
    {470, 560},
    {560, 670},
    {650, 520},
    {330, 450},
    {720, 700},
    {780, 430},
    {560, 400},
    {420, 330},
    {660, 340},
    {880, 330},
    {170, 470},
}};
constexpr float kStarSize = 34.0f;
constexpr Color3B kStarColour{255, 236, 140};
constexpr Color3B kStarLit{255, 255, 235};
// A tap lights the stars this close to it, and always at least the nearest.
constexpr float kTwinkleReach = 170.0f;
constexpr float kFingerStill = 40.0f;  // design units a resting finger may wander

// The grown-ups' card, in the look of the leave box.
constexpr const char* kCardPicture = "PopUp_Box.png";
constexpr engine::Rect kCardInsets{60.0f, 60.0f, 500.0f, 540.0f};
constexpr const char* kButtonPicture = "RoundBox.png";
constexpr engine::Rect kButtonInsets{44.0f, 44.0f, 492.0f, 4.0f};
constexpr engine::Size kCardSize{700.0f, 400.0f};
constexpr engine::Size kButtonSize{300.0f, 120.0f};
constexpr Color3B kTitleColour{28, 92, 168};
constexpr Color3B kMoreColour{90, 196, 90};    // leaf green
constexpr Color3B kLeaveColour{255, 140, 80};  // warm orange

std::shared_ptr<engine::Node> makeButton(const std::string& text, Color3B colour, Vec2 at) {
  auto button = engine::Scale9Sprite::create(kButtonPicture, kButtonInsets);
  button->setPreferredSize(kButtonSize);
  button->setColor(colour);
  button->setPosition(at);
  auto label = engine::Label::create(text, kFont, 34.0f);
  label->setColor({255, 255, 255});
  label->setPosition(kButtonSize.width * 0.5f, kButtonSize.height * 0.5f);
  button->addChild(label);
  return button;
}

// The screen of the game the child was in, for "go on".
Screen playScreenOf(int level) {
  switch (level) {
    case 1:
      return Screen::FreePlay;
    case 2:
      return Screen::Numbers;
    case 3:
      return Screen::Alphabet;
    default:
      return Screen::Level;
  }
}

}  // namespace

engine::ScenePtr RestScreen::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<RestScreen> RestScreen::create() {
  return engine::makeNode<RestScreen>();
}

bool RestScreen::init() {
  if (!engine::Layer::init()) return false;
  setName("RestScreen");
  setMultiTouchEnabled(false);
  setTouchEnabled(true);
  setBackKeyEnabled(true);
  engine::log("Rest: the night screen");

  sky_ = engine::Sprite::create(isIphone5 ? "IPHONE_QZRD_BG2.png" : "QZRD_BG2.png");
  sky_->setPosition(kCentre);
  addChild(sky_, 0);
  if (isIphone5) setPosition(position().x + static_cast<float>(I5_Width), position().y);
  // High contrast: the sun and the stars on black, as the play scenes do it.
  if (settings::read(keys::Contrast) == 2) {
    auto black = engine::Sprite::create(isIphone5 ? "blackBG_iphone.png" : "blackBG_ipad.png");
    black->setPosition(kCentre);
    addChild(black, 1);
  }
  addStars();
  addSleepingSun();
  addSnores();
  scheduleUpdate();
  return true;
}

void RestScreen::addSleepingSun() {
  sun_ = createSkeleton("sun.json", "sun.atlas");
  if (!sun_) return;
  sun_->setSkin("default");
  sun_->setAnimation(1, "idle", true);  // breathing only: it leaves the face alone
  sun_->setTimeScale(kSunBreath);
  engine::Skeleton& skeleton = sun_->skeleton();
  const auto& slots = skeleton.slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string& name = slots[i].data->name;
    const int index = static_cast<int>(i);
    if (name == "eye_L" || name == "eye_R") skeleton.setAttachment(index, "lid");
    if (name == "pupil_L" || name == "pupil_R") skeleton.setAttachment(index, "");
    if (name == "mouth") skeleton.setAttachment(index, "mouth_smile");
  }
  sun_->setPosition(kSunAt);
  sun_->setScale(kSunScale);
  addChild(sun_, 3);
}

void RestScreen::addStars() {
  const bool calm = calmMode();
  for (std::size_t i = 0; i < kStarSpots.size(); ++i) {
    auto star = engine::Label::create(kStar, kStarFont, kStarSize);
    if (!star) continue;
    star->setColor(kStarColour);
    star->setPosition(kStarSpots[i]);
    star->setScale(0.7f + 0.1f * static_cast<float>(i % 4));
    // A slow shimmer of their own, each at its own pace; slower still in
    // calm mode.
    const float pace = (calm ? 2.0f : 1.0f) * (1.6f + 0.4f * static_cast<float>(i % 5));
    star->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::FadeTo::create(pace, 150), engine::FadeTo::create(pace, 255)})));
    addChild(star, 2);
    stars_.push_back(star);
  }
}

void RestScreen::addSnores() {
  if (!sun_) return;
  // A small "z" rises from the sleeping sun now and then.
  const float every = calmMode() ? 5.0f : 3.5f;
  schedule(
      [this](float) {
        auto z = engine::Label::create("z", kFont, 34.0f);
        if (!z) return;
        z->setColor({235, 235, 255});
        z->setPosition(kSunAt.x + 70.0f, kSunAt.y + 80.0f);
        z->setOpacity(0);
        addChild(z, 3);
        z->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::MoveBy::create(3.0f, {50.0f, 90.0f}),
                                    engine::Sequence::create({engine::FadeTo::create(0.8f, 220),
                                                              engine::DelayTime::create(1.2f),
                                                              engine::FadeOut::create(1.0f)})}),
             engine::RemoveSelf::create()}));
      },
      "snore", every, kRepeatForever, 1.0f);
}

void RestScreen::update(float dt) {
  if (card_) {
    cardIdle_ += dt;
    if (cardIdle_ >= kCardIdleSeconds) closeCard();
    return;
  }
  if (!fingerDown_) return;
  fingerSeconds_ += dt;
  if (fingerSeconds_ >= kRestingFingerSeconds) {
    fingerDown_ = false;
    askGrownUp();
  }
}

// ---------------------------------------------------------------- touches

void RestScreen::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || leaving_) return;
  const Vec2 p = convertToNodeSpace(touches.front().location);
  if (card_) {
    cardIdle_ = 0.0f;
    pressed_.reset();
    for (const auto& button : {more_, leave_}) {
      if (button && button->boundingBox().containsPoint(p)) pressed_ = button;
    }
    if (!pressed_) return;
    engine::audio().playEffect(kButtonSound);
    pressed_->stopAllActions();
    pressed_->runAction(engine::ScaleTo::create(0.1f, 0.92f));
    return;
  }
  twinkleNear(p);
  fingerDown_ = true;
  fingerSeconds_ = 0.0f;
  fingerAt_ = p;
}

void RestScreen::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || !fingerDown_) return;
  const Vec2 p = convertToNodeSpace(touches.front().location);
  if (std::hypot(p.x - fingerAt_.x, p.y - fingerAt_.y) > kFingerStill) fingerDown_ = false;
}

void RestScreen::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  fingerDown_ = false;
  auto pressed = std::move(pressed_);
  pressed_.reset();
  if (!pressed || !card_ || touches.empty()) return;
  pressed->stopAllActions();
  pressed->setScale(1.0f);
  // A finger that slid off the button before lifting changed its mind.
  const Vec2 p = convertToNodeSpace(touches.front().location);
  if (!pressed->boundingBox().containsPoint(p)) return;
  if (pressed == more_) {
    playMore();
  } else if (pressed == leave_) {
    leaveGame();
  }
}

void RestScreen::onTouchesCancelled(const std::vector<engine::Touch>& touches) {
  (void)touches;
  fingerDown_ = false;
  if (pressed_) {
    pressed_->stopAllActions();
    pressed_->setScale(1.0f);
  }
  pressed_.reset();
}

void RestScreen::onBackKey() {
  if (leaving_) return;
  // Back never leads to play: it asks for a grown-up, or closes their card.
  if (card_) {
    closeCard();
    return;
  }
  askGrownUp();
}

void RestScreen::twinkleNear(Vec2 point) {
  if (stars_.empty()) return;
  const bool calm = calmMode();
  const float peak = calm ? 1.3f : 1.8f;
  const float rise = calm ? 0.5f : 0.25f;
  const float fall = calm ? 1.2f : 0.7f;
  auto distance = [point](const std::shared_ptr<engine::Label>& star) {
    return std::hypot(star->position().x - point.x, star->position().y - point.y);
  };
  const auto nearest =
      std::min_element(stars_.begin(), stars_.end(),
                       [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  for (std::size_t i = 0; i < stars_.size(); ++i) {
    auto& star = stars_[i];
    if (star != *nearest && distance(star) > kTwinkleReach) continue;
    const float base = 0.7f + 0.1f * static_cast<float>(i % 4);
    // The shimmer runs on; only the twinkle's own scale and colour change.
    star->stopActionByTag(1);
    star->setColor(kStarLit);
    auto twinkle = engine::Sequence::create(
        {engine::ScaleTo::create(rise, base * peak), engine::ScaleTo::create(fall, base),
         engine::CallFunc::createWithNode([](engine::Node* node) {
           if (auto* label = dynamic_cast<engine::Label*>(node)) label->setColor(kStarColour);
         })});
    twinkle->setTag(1);
    star->runAction(twinkle);
    ++twinkles_;
  }
}

// ---------------------------------------------------------------- grown-ups

void RestScreen::askGrownUp() {
  if (card_ || leaving_) return;
  std::weak_ptr<engine::Node> weak = weak_from_this();
  // The gate stands here even where a parent switched it off elsewhere: this
  // screen is the parent's own limit.
  GrownUpGate::require([weak] {
    if (auto node = weak.lock()) static_cast<RestScreen*>(node.get())->showCard();
  });
}

void RestScreen::showCard() {
  if (card_ || leaving_) return;
  engine::log("Rest: the grown-ups' card");
  auto card = engine::Node::create();
  auto veil = engine::Sprite::create(isIphone5 ? "blackBG_iphone.png" : "blackBG_ipad.png");
  veil->setPosition(kCentre);
  veil->setOpacity(110);
  card->addChild(veil);
  auto box = engine::Scale9Sprite::create(kCardPicture, kCardInsets);
  box->setPreferredSize(kCardSize);
  box->setPosition(kCentre);
  card->addChild(box);
  auto title = engine::Label::create("Play time is over for today", kFont, 44.0f);
  title->setColor(kTitleColour);
  title->setPosition(kCentre.x, kCentre.y + 100.0f);
  card->addChild(title);
  const float y = kCentre.y - 50.0f;
  more_ = makeButton(std::to_string(kMorePlayMinutes) + " more minutes", kMoreColour,
                     {kCentre.x - 165.0f, y});
  leave_ = makeButton("Leave", kLeaveColour, {kCentre.x + 165.0f, y});
  card->addChild(more_);
  card->addChild(leave_);
  addChild(card, 10);
  card_ = card;
  cardIdle_ = 0.0f;
}

void RestScreen::closeCard() {
  if (!card_) return;
  card_->removeFromParent();
  card_.reset();
  more_.reset();
  leave_.reset();
  pressed_.reset();
}

void RestScreen::playMore() {
  if (leaving_) return;
  leaving_ = true;
  setTouchEnabled(false);
  setBackKeyEnabled(false);
  grantMorePlayTime();
  engine::log("Rest: more play");
  // Back into the game the child was in, with its opening hint, as from
  // the level screen.
  Go_123_Manage = true;
  if (goTo(playScreenOf(Which_Level), 1.0f)) return;
  leaving_ = false;
  setTouchEnabled(true);
  setBackKeyEnabled(true);
}

void RestScreen::leaveGame() {
  if (leaving_) return;
  engine::log("Rest: leaving");
  closeCard();
  if (hasJavaSide()) {
    // The Java side's own way out; the night stays behind it.
    demoClass::ShowExitOffer();
    return;
  }
  leaving_ = true;
  setTouchEnabled(false);
  setBackKeyEnabled(false);
  engine::SettingsStore::shared().flush();
  engine::emitEvent("leave", nlohmann::json::object());
  engine::Director::shared().requestEnd();
}

}  // namespace zeffolo

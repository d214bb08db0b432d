/*
 * Blinks a hand picture over a point the caller chooses. init makes the hand and the ring
 * transparent and parks them far away, BlinkHint moves the hand and runs an endless fade on it,
 * and HideHint ends that fade and sends the hand away again. Both calls need an init that
 * succeeded, since they use the hand without a null check.
 */
#include "game/overlays/hint_animation.h"

#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"

namespace zeffolo {
namespace {

// Far out of sight until a blink puts the hand somewhere.
constexpr engine::Vec2 kParked{1000000.0f, 1000000.0f};

}  // namespace

std::shared_ptr<HintAnimation> HintAnimation::create() {
  return engine::makeNode<HintAnimation>();
}

engine::ScenePtr HintAnimation::scene() {
  return engine::sceneWith(create());
}

bool HintAnimation::init() {
  if (!engine::Layer::init()) return false;
  setName("HintAnimation");
  setTouchEnabled(true);
  const float fm = designFactors().fm;
  for (auto [file, slot] :
       {std::pair{"Indication_Hand.png", &hand_}, std::pair{"Round_Indication.png", &ring_}}) {
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return false;
    sprite->setScale(fm);
    sprite->setPosition(kParked);
    sprite->setOpacity(0);
    addChild(sprite);
    *slot = sprite;
  }
  return true;
}

void HintAnimation::BlinkHint(engine::Vec2 point) {
  // An earlier blink loops for ever, so it has to be stopped first, or two fades would set the
  // opacity at once.
  hand_->stopAllActions();
  hand_->setRotation(static_cast<float>(handAngle_));
  hand_->runAction(engine::Show::create());
  hand_->setPosition(point);
  hand_->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeIn::create(0.5f), engine::DelayTime::create(0.5f),
                                engine::FadeOut::create(0.3f), engine::DelayTime::create(0.2f)})));
}

void HintAnimation::HideHint() {
  hand_->stopAllActions();
  hand_->setPosition(10000.0f, 100000.0f);
  hand_->setOpacity(0);
}

}  // namespace zeffolo

#include "game/core/round_fade_transition.h"

#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"

namespace zeffolo {

std::shared_ptr<RoundFadeTransition> RoundFadeTransition::create(float duration,
                                                                 engine::ScenePtr incoming) {
  return engine::makeNode<RoundFadeTransition>(duration, std::move(incoming));
}

RoundFadeTransition::RoundFadeTransition(float duration, engine::ScenePtr incoming)
    : engine::TransitionScene(duration, std::move(incoming)) {}

bool RoundFadeTransition::init() {
  if (!engine::TransitionScene::init()) return false;
  auto mask = engine::Sprite::create(kMaskPicture);
  if (!mask) return false;
  mask->setPosition(512.0f, 384.0f);
  mask->setScale(kOpenScale);
  addChild(mask);
  mask_ = mask;
  return true;
}

void RoundFadeTransition::startTransition() {
  if (incoming()) incoming()->setVisible(false);
  const float half = duration() / 2.0f;
  auto swap = engine::CallFunc::create([this] {
    if (outgoing()) outgoing()->setVisible(false);
    if (incoming()) incoming()->setVisible(true);
  });
  auto done = engine::CallFunc::create([this] { finish(); });
  mask_->runAction(engine::Sequence::create({engine::ScaleTo::create(half, 1.0f), swap,
                                             engine::ScaleTo::create(half, kOpenScale), done}));
}

}  // namespace zeffolo

/*
 * Computes node properties from an action's progress. In the timed actions, start records the
 * node's current value and update derives the new one from that record and t, not from the last
 * frame's result, so rounding errors don't build up from frame to frame. Without a target update
 * does nothing, so start has to come first. The instant actions do their work in execute instead.
 */
#include "engine/actions/basic_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {
namespace {

float lerp(float a, float b, double t) {
  if (t == 1.0) return b;
  return static_cast<float>(static_cast<double>(a) +
                            (static_cast<double>(b) - static_cast<double>(a)) * t);
}

float scaled(float v, double t) {
  return t == 1.0 ? v : static_cast<float>(static_cast<double>(v) * t);
}

}  // namespace

void MoveBy::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->position();
}

void MoveBy::update(double t) {
  if (!target_) return;
  target_->setPosition(start_.x + scaled(delta_.x, t), start_.y + scaled(delta_.y, t));
}

void MoveTo::start(Node* target) {
  MoveBy::start(target);
  delta_ = end_ - start_;
}

void MoveTo::update(double t) {
  if (!target_) return;
  // The end point itself at t = 1, not start + (end - start), which can miss it by a rounding.
  target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

void ScaleTo::start(Node* target) {
  IntervalAction::start(target);
  startX_ = target->scaleX();
  startY_ = target->scaleY();
}

void ScaleTo::update(double t) {
  if (!target_) return;
  target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

void RotateBy::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->rotation();
}

void RotateBy::update(double t) {
  if (!target_) return;
  target_->setRotation(start_ + scaled(delta_, t));
}

void RotateTo::start(Node* target) {
  RotateBy::start(target);
  // From 350 to 10 the difference is -340, which becomes 20, so the node turns forward and ends at
  // 370, not 10. An exact half turn keeps the sign of the difference.
  float diff = std::fmod(end_ - start_, 360.0f);
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  delta_ = diff;
}

void SkewBy::start(Node* target) {
  IntervalAction::start(target);
  startX_ = target->skewX();
  startY_ = target->skewY();
}

void SkewBy::update(double t) {
  if (!target_) return;
  target_->setSkewX(startX_ + scaled(deltaX_, t));
  target_->setSkewY(startY_ + scaled(deltaY_, t));
}

void FadeTo::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->opacity();
}

void FadeTo::update(double t) {
  if (!target_) return;
  double v =
      static_cast<double>(start_) + (static_cast<double>(end_) - static_cast<double>(start_)) * t;
  if (t == 1.0) v = end_;
  // Rounds to the nearest step, as a bare cast would cut 254.9 down to 254.
  target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
}

ActionPtr FadeIn::reverse() const {
  return FadeOut::create(duration());
}

void JumpBy::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->position();
}

void JumpBy::update(double t) {
  if (!target_) return;
  // With 2 jumps, t = 0.25 gives hop 0.5 and 4 * 0.5 * 0.5 = 1, the full height; t = 0.5 gives hop
  // 0, back on the straight path.
  double hop = std::fmod(t * jumps_, 1.0);
  if (t == 1.0) hop = 0.0;
  double y = static_cast<double>(height_) * 4.0 * hop * (1.0 - hop);
  target_->setPosition(start_.x + scaled(delta_.x, t),
                       start_.y + scaled(delta_.y, t) + static_cast<float>(y));
}

void Blink::start(Node* target) {
  IntervalAction::start(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(double t) {
  if (!target_) return;
  if (t >= 1.0) {
    target_->setVisible(originalVisible_);
    return;
  }
  // With times_ = 2 a slice is 0.5: the node is hidden up to t = 0.25, shown until 0.5, then
  // hidden again.
  double slice = 1.0 / times_;
  double m = std::fmod(t, slice);
  target_->setVisible(m > slice / 2.0);
}

void Blink::stop() {
  // Has to come before the base stop, which clears target_.
  if (target_) target_->setVisible(originalVisible_);
  IntervalAction::stop();
}

void Show::execute() {
  target_->setVisible(true);
}
ActionPtr Show::reverse() const {
  return Hide::create();
}
void Hide::execute() {
  target_->setVisible(false);
}
void Place::execute() {
  target_->setPosition(position_);
}

ActionPtr CallFunc::clone() const {
  if (fnNode_) return createWithNode(fnNode_);
  return create(fn_);
}

void CallFunc::execute() {
  // Copies: the call may stop this very action (and so reset the target).
  if (fnNode_) {
    auto fn = fnNode_;
    fn(target_);
  } else if (fn_) {
    auto fn = fn_;
    fn();
  }
}

void RemoveSelf::execute() {
  // The clean-up stops the node's actions, so target_ may be null once this returns.
  target_->removeFromParent(true);
}

}  // namespace engine

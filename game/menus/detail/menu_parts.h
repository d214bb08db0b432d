// What the title screen and the level screen share: the background picture
// and its music, the drifting clouds, the press bounce of a button and the
// additive move the bobbing balloons need.
// Private to game/menus.
#pragma once

#include <memory>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace zeffolo::detail {

// The screen's background, centred and stretched over the design area, as
// the child of `layer`. On wide phones the layer moves right by the inset
// and `widePhonePicture` (drawn for that shape) is shown at its own size.
std::shared_ptr<engine::Sprite> addMenuBackground(engine::Node& layer, const char* picture,
                                                  const char* widePhonePicture);

// Starts `music` looping from its start, at full volume or silent as the
// music switch says.
void startMenuMusic(const char* music);

// The four clouds that cross both menus from right to left, added to `layer`.
void addMenuClouds(engine::Node& layer);

// Five 0.1 s scale steps (wide, tall, wide, tall, then uniform `endScale`).
std::shared_ptr<engine::FiniteTimeAction> pressBounce(float endScale);

// Runs `forever` on `node` once `delay` seconds have passed.
void runForeverAfter(engine::Node& node, float delay, engine::ActionPtr forever);

// A move by `delta` that adds to whatever else moves the node in the same
// frames, so a bobbing move and an entry move sum up instead of the last one
// to update overwriting the other. Each frame applies only the growth of
// delta * t since the previous frame.
class AddedMoveBy : public engine::IntervalAction {
 public:
  AddedMoveBy(float duration, engine::Vec2 delta)
      : engine::IntervalAction(duration), delta_(delta) {}
  static std::shared_ptr<AddedMoveBy> create(float duration, engine::Vec2 delta) {
    return std::make_shared<AddedMoveBy>(duration, delta);
  }
  void start(engine::Node* target) override;
  void update(double t) override;
  engine::ActionPtr clone() const override { return create(duration(), delta_); }
  engine::ActionPtr reverse() const override { return create(duration(), -delta_); }

 private:
  engine::Vec2 delta_;
  double applied_ = 0.0;  // the t already applied
};

}  // namespace zeffolo::detail

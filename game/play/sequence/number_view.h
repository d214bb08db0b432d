// The number game: balloons carry 1 to 20 and a voice says each number
// popped; the game is complete when every number has been popped at least
// once. The sequence scene with the number game's rules.
#pragma once

#include <memory>

#include "engine/scene/scene.h"
#include "game/play/sequence/sequence_scene.h"

namespace zeffolo {

class NumberView : public SequenceScene {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<NumberView> create();
  // Numbers: 20 of them, a strip at y 610 with the two-digit ones set wider,
  // plain balloons tagged 100, silent birds, and a sun that takes a tap
  // whatever the sky has done to it.
  static const SequenceRules& numberRules();

  NumberView();
  bool init() override;
  // The hint face follows the hint balloon.
  void updateAnim1() { updateAnim(); }
};

}  // namespace zeffolo

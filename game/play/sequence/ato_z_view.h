// The alphabet game: the number game with the letters A to Z. Balloons carry
// letters, the strip holds all 26, and the game is complete when every
// letter, Z included, has been popped at least once. The sequence scene with
// the alphabet's rules.
#pragma once

#include <memory>

#include "engine/scene/scene.h"
#include "game/play/sequence/sequence_scene.h"

namespace zeffolo {

class AtoZView : public SequenceScene {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<AtoZView> create();
  // Letters: 26 of them, a strip at y 620 spaced evenly, plain balloons
  // tagged -1, birds that sing (and fly slower from a letter), a sun that
  // takes a tap only while it shines fully, and no next mode.
  static const SequenceRules& alphabetRules();

  AtoZView();
  bool init() override;
};

}  // namespace zeffolo

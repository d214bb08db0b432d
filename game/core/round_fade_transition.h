// The game's scene change: a black cover with a round opening (drawn as
// geometry, "RoundFade_Mask.png" is its picture), centred on the window
// above both scenes, closes from scale 17 to 1 over half the duration,
// the scenes swap while the screen is dark, and it opens back to 17.
#pragma once

#include <memory>

#include "engine/scene/transition_scene.h"

namespace zeffolo {

class RoundFadeTransition : public engine::TransitionScene {
 public:
  // duration in seconds (1.5 or 1.0 by the screens).
  static std::shared_ptr<RoundFadeTransition> create(float duration, engine::ScenePtr incoming);

  RoundFadeTransition(float duration, engine::ScenePtr incoming);
  bool init() override;

  static constexpr float kOpenScale = 17.0f;

 protected:
  void startTransition() override;
  // The square round the opening: outside it the cover is solid black.
  std::optional<engine::Rect> scenesShownIn(const engine::AffineTransform& world) override;

 private:
  engine::NodePtr mask_;
};

}  // namespace zeffolo

// The first scene of every launch: one full-screen picture for 1.5 s, then
// the main screen (asked of the navigation point). No sound, and the Back
// key is not enabled.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace zeffolo {

class SplashScreen : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<SplashScreen> create();

  bool init() override;
  // Replaces the running scene with a new main screen, without a transition.
  void RunMyScene();

  static constexpr float kShowSeconds = 1.5f;
  static constexpr const char* kPicture = "Splash_ipad_landscape@Normal.png";

 private:
  std::weak_ptr<engine::Node> splash_;
};

}  // namespace zeffolo

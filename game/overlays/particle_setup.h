// The celebration layer every menu and play screen adds: a small sparkle
// burst with a sound where something was tapped, or the big final burst in
// the middle of the screen when a sequence is complete. A burst is asked for
// with a delay and fired by a one-shot callback.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/overlays/touch_point_layer.h"

namespace zeffolo {

class ParticleSetup : public TouchPointLayer {
 public:
  static std::shared_ptr<ParticleSetup> create();
  // A scene holding one layer; no screen uses it.
  static engine::ScenePtr scene();

  bool init() override;

  // Asks for a burst after `delay` seconds (0: next frame). A request while
  // one is pending replaces its kind and position but keeps its time.
  void ResetParticle(bool final, engine::Vec2 position, float delay);
  // Fires the pending burst.
  void ResetTimer();

  static constexpr const char* kSmallBurst = "ToolCompleteParticle.plist";
  static constexpr const char* kFinalBurst = "PhaseCompleteParticle.plist";
  static constexpr const char* kBurstSound = "particle.mp3";

 private:
  bool finalBurst_ = false;
  engine::Vec2 burstPosition_;
};

}  // namespace zeffolo

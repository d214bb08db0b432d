// The celebration layer every menu and play screen adds: a small sparkle
// burst with a sound where something was tapped, or the big final burst in
// the middle of the screen when a sequence is complete. A burst is asked for
// with a delay and fired by a one-shot callback.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace zeffolo {

class ParticleSetup : public engine::Layer {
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

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;

  engine::Vec2 touchPoint() const { return touchPoint_; }

  static constexpr const char* kSmallBurst = "ToolCompleteParticle.plist";
  static constexpr const char* kFinalBurst = "PhaseCompleteParticle.plist";
  static constexpr const char* kBurstSound = "particle.mp3";

 private:
  void rememberTouch(const std::vector<engine::Touch>& touches);

  engine::Vec2 touchPoint_;
  bool finalBurst_ = false;
  engine::Vec2 burstPosition_;
};

}  // namespace zeffolo

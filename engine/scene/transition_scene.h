// A scene change that takes time. The director runs the transition as the
// running scene: the incoming scene starts running when the transition
// starts, the outgoing one keeps running under it, and no screen gets input
// until the transition calls finish(), which hands the screen over to the
// incoming scene (at the next scene switch of the frame).
//
// The base class cuts to the incoming scene after `duration` seconds;
// subclasses override startTransition() to run their own actions (on
// themselves or on children such as a mask picture, drawn above both
// scenes) and call finish() at the end.
#pragma once

#include <memory>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  static std::shared_ptr<TransitionScene> create(float duration, ScenePtr incoming);

  TransitionScene(float duration, ScenePtr incoming);
  bool init() override;

  float duration() const { return duration_; }
  Scene* incoming() const { return incoming_.get(); }
  // The scene that was running when the transition began; null for a first scene.
  Scene* outgoing() const { return outgoing_.get(); }
  const ScenePtr& incomingShared() const { return incoming_; }
  const ScenePtr& outgoingShared() const { return outgoing_; }
  bool isFinished() const { return finished_; }

  // Hands over to the incoming scene; later calls do nothing.
  void finish();

  void onEnter() override;
  void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

  // Director's side: the scene the transition covers, set when it starts.
  void setOutgoing(ScenePtr outgoing) { outgoing_ = std::move(outgoing); }
  // Drops both scenes (after hand-over or when the transition is abandoned).
  void releaseScenes();

 protected:
  virtual void startTransition();
  // Drawing order: outgoing, incoming, then the transition's own children.
  virtual bool incomingDrawnFirst() const { return false; }
  // The part of the screen (in design space) where the scenes can show
  // through the transition's own children; both scenes are drawn clipped to
  // it, so that what a cover hides costs no drawing. None: the whole screen.
  // `world`: the transition's own transform, the one its children are drawn in.
  virtual std::optional<Rect> scenesShownIn(const AffineTransform& world) {
    (void)world;
    return std::nullopt;
  }

 private:
  float duration_;
  ScenePtr incoming_;
  ScenePtr outgoing_;
  bool finished_ = false;
};

}  // namespace engine

#include "engine/scene/transition_scene.h"

#include "engine/render/renderer.h"
#include "engine/scene/director.h"

namespace engine {

std::shared_ptr<TransitionScene> TransitionScene::create(float duration, ScenePtr incoming) {
  return makeNode<TransitionScene>(duration, std::move(incoming));
}

TransitionScene::TransitionScene(float duration, ScenePtr incoming)
    : duration_(duration < 0.0f ? 0.0f : duration), incoming_(std::move(incoming)) {}

bool TransitionScene::init() {
  // A transition without a scene to go to would leave the screen empty.
  if (!incoming_ || incoming_.get() == this) return false;
  return Scene::init();
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  if (incoming_ && !incoming_->isRunning()) incoming_->onEnter();
  startTransition();
}

void TransitionScene::startTransition() {
  scheduleOnce([this](float) { finish(); }, "TransitionScene.finish", duration_);
}

void TransitionScene::finish() {
  if (finished_) return;
  finished_ = true;
  if (incoming_) incoming_->setVisible(true);
  Director& d = Director::shared();
  // A transition that was itself replaced meanwhile hands over nothing, nor
  // does one whose screen already asked for another scene in this frame.
  if (d.runningScene() == this && !d.isSceneSwitchPending()) d.replaceScene(incoming_);
}

void TransitionScene::releaseScenes() {
  incoming_.reset();
  outgoing_.reset();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  if (!isVisible()) return;
  // Both scenes are drawn inside the transition, so its own scale (the
  // screen's vertical scale, given to every incoming scene) applies to them.
  const AffineTransform world = parentWorld * nodeToParentTransform();
  Scene* first = incomingDrawnFirst() ? incoming_.get() : outgoing_.get();
  Scene* second = incomingDrawnFirst() ? outgoing_.get() : incoming_.get();
  const std::optional<Rect> shown = scenesShownIn(world);
  if (shown) renderer.pushClip(*shown);
  if (first) first->visit(renderer, world);
  if (second) second->visit(renderer, world);
  if (shown) renderer.popClip();
  Scene::visit(renderer, parentWorld);
}

}  // namespace engine

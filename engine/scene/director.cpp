#include "engine/scene/director.h"

#include <algorithm>
#include <optional>

#include "engine/base/events.h"
#include "engine/base/frame_hooks.h"
#include "engine/base/log.h"
#include "engine/base/memory.h"
#include "engine/input/notification_center.h"
#include "engine/render/renderer.h"
#include "engine/scene/detail/layer_touch_targets.h"
#include "engine/scene/transition_scene.h"

namespace engine {
namespace {

Director* g_director = nullptr;

const char* changeName(SceneChange c) {
  switch (c) {
    case SceneChange::Run:
      return "run";
    case SceneChange::Replace:
      return "replace";
    case SceneChange::Push:
      return "push";
    case SceneChange::Pop:
      return "pop";
  }
  return "run";
}

// What a scene is called in the event record: its own name, or else the
// name of its first named child (screens are a scene around one layer).
std::string sceneName(Node* scene) {
  if (scene == nullptr) return std::string();
  if (!scene->name().empty()) return scene->name();
  for (const auto& c : scene->children()) {
    if (!c->name().empty()) return c->name();
  }
  return std::string();
}

}  // namespace

Director& Director::shared() {
  static Director director;
  return director;
}

Director* Director::instance() {
  return g_director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()) {
  g_director = this;
  installClock();
}

Director::~Director() {
  g_director = nullptr;
  setEventClock(nullptr);
}

void Director::installClock() {
  setEventClock([]() {
    Director* d = Director::instance();
    return d ? d->totalTime() : 0.0;
  });
}

void Director::teardown() {
  // Scenes first, while the scheduler and action manager still take the
  // nodes' goodbyes; then fresh managers, so that nodes freed along with old
  // call-backs talk to an empty one.
  std::vector<ScenePtr> scenes = std::move(stack_);
  stack_.clear();
  if (next_) scenes.push_back(std::move(next_));
  if (running_) scenes.push_back(std::move(running_));
  for (auto& s : retired_) scenes.push_back(std::move(s));
  retired_.clear();
  next_.reset();
  running_.reset();
  for (auto& s : scenes) {
    if (s && s->isRunning()) s->onExit();
    if (auto* t = dynamic_cast<TransitionScene*>(s.get())) {
      for (Scene* inner : {t->incoming(), t->outgoing()}) {
        if (inner && inner->isRunning()) inner->onExit();
        if (inner) inner->cleanup();
      }
    }
    if (s) s->cleanup();
  }
  for (auto& s : scenes) {
    if (auto* t = dynamic_cast<TransitionScene*>(s.get())) t->releaseScenes();
  }
  scenes.clear();

  auto oldScheduler = std::move(scheduler_);
  auto oldActions = std::move(actions_);
  scheduler_ = std::make_unique<Scheduler>();
  actions_ = std::make_unique<ActionManager>();
  oldActions.reset();
  oldScheduler.reset();
}

void Director::reset() {
  teardown();
  input_.clear();
  {
    std::lock_guard<std::mutex> lock(taskMutex_);
    tasks_.clear();
  }
  hook_ = nullptr;
  nextChange_ = SceneChange::Run;
  paused_ = false;
  endRequested_ = false;
  sceneLeft_ = false;
  screenEntered_ = false;
  leftSinceTrim_ = false;
  windowSize_ = Size(1024.0f, 768.0f);
  designSize_ = Size(1024.0f, 768.0f);
  animationInterval_ = 1.0 / 60.0;
  totalTime_ = 0.0;
  frames_ = 0;
  badFrameTimes_ = 0;
  renderer_ = nullptr;
  NotificationCenter::shared().removeAll();
  installClock();
}

// --- Scenes ---

bool Director::inStack(const Scene* scene) const {
  return std::any_of(stack_.begin(), stack_.end(),
                     [scene](const ScenePtr& s) { return s.get() == scene; });
}

bool Director::isInTransition() const {
  return dynamic_cast<TransitionScene*>(running_.get()) != nullptr ||
         dynamic_cast<TransitionScene*>(next_.get()) != nullptr;
}

void Director::runWithScene(ScenePtr scene) {
  if (!scene) return;
  if (running_ || next_) {
    replaceScene(std::move(scene));
    return;
  }
  stack_.push_back(scene);
  nextChange_ = SceneChange::Run;
  next_ = std::move(scene);
  switchScene();
}

void Director::replaceScene(ScenePtr scene) {
  if (!scene) return;
  if (stack_.empty()) {
    runWithScene(std::move(scene));
    return;
  }
  if (hook_) hook_(running_.get(), scene.get(), SceneChange::Replace);
  retired_.push_back(stack_.back());
  stack_.back() = scene;
  nextChange_ = SceneChange::Replace;
  next_ = std::move(scene);
}

void Director::pushScene(ScenePtr scene) {
  if (!scene) return;
  if (stack_.empty()) {
    runWithScene(std::move(scene));
    return;
  }
  if (hook_) hook_(running_.get(), scene.get(), SceneChange::Push);
  // Pushed over a transition, the scene goes over the one the transition
  // leads to: the transition ends here, and a pop comes back to its
  // incoming scene rather than to a transition that has let go of its scenes.
  if (auto* t = dynamic_cast<TransitionScene*>(stack_.back().get()); t && t->incoming()) {
    ScenePtr incoming = t->incomingShared();
    retired_.push_back(stack_.back());
    stack_.back() = std::move(incoming);
  }
  stack_.push_back(scene);
  nextChange_ = SceneChange::Push;
  next_ = std::move(scene);
}

void Director::popScene() {
  if (stack_.size() < 2) {
    log("popScene: no scene underneath to go back to; ignored");
    return;
  }
  retired_.push_back(stack_.back());
  stack_.pop_back();
  nextChange_ = SceneChange::Pop;
  next_ = stack_.back();
}

void Director::leave(const ScenePtr& scene) {
  if (!scene || scene == running_) return;
  const bool keep = inStack(scene.get());
  if (scene->isRunning()) scene->onExit();
  if (!keep) scene->cleanup();
  if (auto* t = dynamic_cast<TransitionScene*>(scene.get())) {
    ScenePtr in = t->incomingShared();
    ScenePtr out = t->outgoingShared();
    t->releaseScenes();
    leave(in);
    leave(out);
  }
}

void Director::switchScene() {
  ScenePtr next = std::move(next_);
  next_.reset();
  if (!next) return;
  const SceneChange change = nextChange_;
  ScenePtr prev = running_;
  std::vector<ScenePtr> retired = std::move(retired_);
  retired_.clear();

  auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());
  auto* prevTransition = dynamic_cast<TransitionScene*>(prev.get());
  const bool handOver = prevTransition != nullptr && prevTransition->incoming() == next.get();
  // A transition covers the scene that was on screen: that one keeps
  // running under it and goes when the transition hands over.
  ScenePtr covered;
  if (nextTransition && prev && prev != next && !handOver) {
    covered = prev;
    nextTransition->setOutgoing(prev);
  }

  running_ = next;
  if (prev && prev != next && prev != covered) {
    leave(prev);
    sceneLeft_ = true;
  }
  for (auto& r : retired) {
    if (r != next && r != prev && r != covered) {
      leave(r);
      sceneLeft_ = true;
    }
  }
  if (!next->isRunning()) next->onEnter();

  // A hand-over is the end of a change already recorded.
  if (!handOver) {
    screenEntered_ = true;
    Node* shown = nextTransition ? nextTransition->incoming() : next.get();
    emitEvent("scene", {{"name", sceneName(shown)},
                        {"change", changeName(change)},
                        {"transition", nextTransition != nullptr}});
  }
}

// --- Sizes ---

void Director::setWindowSize(Size pixels) {
  if (!(pixels.width > 0.0f) || !(pixels.height > 0.0f)) {
    log("setWindowSize: %gx%g is not a window; keeping %gx%g", static_cast<double>(pixels.width),
        static_cast<double>(pixels.height), static_cast<double>(windowSize_.width),
        static_cast<double>(windowSize_.height));
    return;
  }
  windowSize_ = pixels;
}

void Director::setDesignSize(Size design) {
  if (!(design.width > 0.0f) || !(design.height > 0.0f)) {
    log("setDesignSize: %gx%g is not a design area; ignored", static_cast<double>(design.width),
        static_cast<double>(design.height));
    return;
  }
  designSize_ = design;
}

AffineTransform Director::windowToDesignTransform() const {
  const float sx = designSize_.width / windowSize_.width;
  const float sy = designSize_.height / windowSize_.height;
  // x' = sx·x, y' = design height − sy·y
  return AffineTransform{sx, 0.0f, 0.0f, -sy, 0.0f, designSize_.height};
}

Vec2 Director::windowToDesign(Vec2 pixels) const {
  return windowToDesignTransform().apply(pixels);
}

Vec2 Director::designToWindow(Vec2 design) const {
  const float sx = windowSize_.width / designSize_.width;
  const float sy = windowSize_.height / designSize_.height;
  return Vec2(design.x * sx, (designSize_.height - design.y) * sy);
}

void Director::setAnimationInterval(double seconds) {
  if (!(seconds > 0.0)) {
    log("setAnimationInterval: %g s is not a frame time; ignored", seconds);
    return;
  }
  animationInterval_ = seconds;
}

// --- Frame ---

void Director::post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(taskMutex_);
  tasks_.push_back(std::move(task));
}

void Director::runTasks() {
  // The tasks of this frame are taken in order, up to the bound; what is
  // left, and what these tasks post, waits for the next frames.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(taskMutex_);
    const std::size_t n = std::min(tasks_.size(), kTasksPerFrame);
    for (std::size_t i = 0; i < n; ++i) {
      batch.push_back(std::move(tasks_.front()));
      tasks_.pop_front();
    }
  }
  for (auto& t : batch) t();
}

std::size_t Director::pendingTaskCount() {
  std::lock_guard<std::mutex> lock(taskMutex_);
  return tasks_.size();
}

void Director::tick(double dt) {
  const double sent = dt;
  if (!(dt >= 0.0)) dt = 0.0;
  if (dt > kLongestFrame) dt = kLongestFrame;
  // Worth a line only when it is more than a slow frame: a stay in the
  // background, or a host that sends nonsense. A host that sends it every
  // frame gets the first line, then a count at 10, 100, 1000 ... of them,
  // not a line per frame.
  if (!(sent >= 0.0) || sent > 1.0) {
    ++badFrameTimes_;
    if (badFrameTimes_ == 1) {
      log("tick: a frame of %g s counts as %g s", sent, dt);
    } else {
      std::uint64_t power = 10;
      while (power < badFrameTimes_ && power <= UINT64_MAX / 10) power *= 10;
      if (power == badFrameTimes_)
        log("tick: %llu frames so far came with a frame time that cannot be one (the latest "
            "%g s); each counted as at most %g s",
            static_cast<unsigned long long>(badFrameTimes_), sent, kLongestFrame);
    }
  }
  totalTime_ += dt;
  ++frames_;
  runTasks();
  runFrameStartHooks();
  {
    std::optional<detail::LayerTouchTargets> layers;
    if (running_) layers.emplace(*running_);
    TouchTargets* targets = layers ? &*layers : nullptr;
    if (!paused_ && !isInTransition() && running_) {
      input_.dispatch(targets, windowToDesignTransform());
    } else {
      // Nobody may act on a touch made while the game could not answer it;
      // fingers that were down are cancelled so that no layer waits for them.
      input_.cancelAll(targets);
    }
  }
  if (!paused_) {
    scheduler_->update(dt);
    actions_->update(dt);
  }
  if (next_) switchScene();
  if (sceneLeft_) {
    // switchScene's own references to the scenes it let go are gone by now.
    sceneLeft_ = false;
    leftSinceTrim_ = true;
    runSceneLeftHooks();
  }
  if (screenEntered_) {
    // What the screens before let go leaves the process too, not only the
    // caches. Trimming walks the heaps with their locks held, a millisecond
    // at times: it is done in the frame that builds a screen, which has a
    // budget of its own, and never in a frame of play (a screen's leaving
    // comes at the end of its fade, in the middle of the next one's play).
    screenEntered_ = false;
    if (leftSinceTrim_) {
      leftSinceTrim_ = false;
      returnFreedMemory();
    }
  }
  if (renderer_) drawScene(*renderer_);
}

void Director::drawScene(Renderer& renderer) {
  if (running_) running_->visit(renderer, AffineTransform::identity());
}

}  // namespace engine

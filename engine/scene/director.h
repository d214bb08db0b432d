// The one director of the process: which scene runs, the frame clock, the
// window and design sizes, and the order of everything in a frame. It needs
// no window and no renderer: tests and headless runs only call tick().
//
// tick(dt) does, in this order: tasks posted from other threads, queued
// input, scheduled call-backs (then per-frame updates), actions, the scene
// switch asked for during the frame (or by a transition that finished),
// then drawing through the renderer, when one is set.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/geometry.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/schedule/scheduler.h"

namespace engine {

class Renderer;
class TransitionScene;

enum class SceneChange { Run, Replace, Push, Pop };

class Director {
 public:
  static Director& shared();
  // The director while it exists (null during static destruction), for
  // code that may run at exit, such as a node's destructor.
  static Director* instance();

  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // Tears everything down (scenes, call-backs, actions, input, tasks, hook,
  // renderer, sizes, clock) and starts again as new. Between tests.
  void reset();

  // --- Scenes ---
  // The first scene; it runs at once (no frame needed). With a scene already
  // running this is replaceScene.
  void runWithScene(ScenePtr scene);
  // The switch happens at the end of the current (or next) tick; the scene
  // that goes is exited and cleaned up.
  void replaceScene(ScenePtr scene);
  // The scene underneath stays on the stack, exited (paused) until popped.
  void pushScene(ScenePtr scene);
  void popScene();
  Scene* runningScene() const { return running_.get(); }
  ScenePtr runningSceneShared() const { return running_; }
  std::size_t sceneStackSize() const { return stack_.size(); }
  bool isSceneSwitchPending() const { return next_ != nullptr; }
  bool isInTransition() const;

  // Called on every replace and push, at the request and before any change:
  // outgoing is the running scene (may be null), incoming the new one.
  using SceneChangeHook = std::function<void(Scene* outgoing, Scene* incoming, SceneChange change)>;
  void setSceneChangeHook(SceneChangeHook hook) { hook_ = std::move(hook); }

  // --- Running state ---
  // Paused: call-backs, actions and input stand still; tasks, scene
  // switches and drawing go on.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

  // --- Leaving ---
  // The game asks its host to stop (the player chose to leave): the host
  // finishes the frame, tears down and exits normally. A headless loop runs
  // no frame after it. reset() forgets it.
  void requestEnd() { endRequested_ = true; }
  bool isEndRequested() const { return endRequested_; }

  // --- Sizes ---
  // The window in pixels; the design area is stretched over it (exact fit).
  void setWindowSize(Size pixels);
  Size windowSize() const { return windowSize_; }
  void setDesignSize(Size design);
  Size designSize() const { return designSize_; }
  Size visibleSize() const { return designSize_; }
  Vec2 visibleOrigin() const { return Vec2(); }
  // Window pixels (origin top left, y down) to design space and back.
  Vec2 windowToDesign(Vec2 pixels) const;
  Vec2 designToWindow(Vec2 design) const;
  AffineTransform windowToDesignTransform() const;

  // Seconds per frame the host aims at (1/60 by default).
  void setAnimationInterval(double seconds);
  double animationInterval() const { return animationInterval_; }

  // --- Frame ---
  // The longest time one frame may carry, in seconds. After a long stay in
  // the background, or a bad value from a host, the next frame still moves
  // the game on by no more than this, so no catch-up can run for ever.
  static constexpr double kLongestFrame = 0.1;
  // The most posted tasks one frame runs; the rest wait, in order, for the
  // next frames, so a flood of calls from other threads cannot stall one.
  static constexpr std::size_t kTasksPerFrame = 256;

  // dt is clamped into [0, kLongestFrame]; NaN counts as 0. A frame time
  // that is none (NaN, negative, over a second) is logged the first time,
  // then counted.
  void tick(double dt);
  // Seconds of game time: the sum of every tick's dt since the last reset.
  double totalTime() const { return totalTime_; }
  std::uint64_t frameCount() const { return frames_; }

  // Not owned; must outlive its use here (the host clears it before
  // destroying the renderer).
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* renderer() const { return renderer_; }
  // Draws the running scene now, through `renderer`.
  void drawScene(Renderer& renderer);

  // --- Work from other threads ---
  // Safe from any thread; runs on the main thread at the start of the next tick.
  void post(std::function<void()> task);
  // Tasks posted and not yet run.
  std::size_t pendingTaskCount();

  // --- Input (from the host) ---
  void queueTouch(TouchPhase phase, int id, Vec2 windowPixels) {
    input_.queueTouch(phase, id, windowPixels);
  }
  // The same, with the point given in design space (scripts and tests).
  void queueTouchDesign(TouchPhase phase, int id, Vec2 design) {
    input_.queueTouch(phase, id, designToWindow(design));
  }
  void queueBackKey() { input_.queueBackKey(); }
  // The mouse wheel, `amount` in notches (y > 0: away from the reader).
  void queueMouseScroll(Vec2 windowPixels, Vec2 amount) {
    input_.queueMouseScroll(windowPixels, amount);
  }

  Scheduler& scheduler() { return *scheduler_; }
  ActionManager& actionManager() { return *actions_; }
  // Null while the director is being torn down.
  Scheduler* schedulerIfAlive() { return scheduler_.get(); }
  ActionManager* actionManagerIfAlive() { return actions_.get(); }

 private:
  void requestSwitch(ScenePtr next);
  void switchScene();
  void leave(const ScenePtr& scene);
  bool inStack(const Scene* scene) const;
  void runTasks();
  void installClock();
  void teardown();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  TouchDispatcher input_;

  std::vector<ScenePtr> stack_;
  ScenePtr running_;
  ScenePtr next_;
  std::vector<ScenePtr> retired_;  // left the stack, not yet exited
  SceneChange nextChange_ = SceneChange::Run;
  SceneChangeHook hook_;

  bool paused_ = false;
  bool endRequested_ = false;
  bool sceneLeft_ = false;      // a scene was let go in this frame
  bool screenEntered_ = false;  // a new screen came in in this frame
  bool leftSinceTrim_ = false;  // a scene was let go since the heaps were last trimmed
  Size windowSize_{1024.0f, 768.0f};
  Size designSize_{1024.0f, 768.0f};
  double animationInterval_ = 1.0 / 60.0;
  double totalTime_ = 0.0;
  std::uint64_t frames_ = 0;
  std::uint64_t badFrameTimes_ = 0;  // NaN, negative or over a second, since the last reset
  Renderer* renderer_ = nullptr;

  std::mutex taskMutex_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace engine

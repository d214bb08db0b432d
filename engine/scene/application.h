// What a host (the desktop window, the headless runner, the Java side)
// starts: the game's application object.
#pragma once

namespace engine {

class Application {
 public:
  virtual ~Application() = default;
  // Sets up the first scene; false when the game cannot start.
  virtual bool applicationDidFinishLaunching() = 0;
  // The window was minimised or lost focus / came back.
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine

// Shared steps of the menu tests: the game launched and brought to the title
// screen or the mode choice, with the time that screen started.
#pragma once

#include <string>

#include "engine/scene/director.h"
#include "engine/scene/transition_scene.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_screen.h"
#include "support/game_harness.h"

namespace zeffolo::menus_test {

class MenusTest : public testing_support::GameHarness {
 protected:
  // Launches and waits for the splash to hand over; returns the title screen.
  std::shared_ptr<Main_Screen> openMainScreen(int frameWidth = 2048, int frameHeight = 1536) {
    launch(frameWidth, frameHeight);
    for (int i = 0; i < 200 && !runningLayer<Main_Screen>(); ++i) advanceFrames(1);
    screenStart_ = now();
    return runningLayer<Main_Screen>();
  }

  // Launches, then puts a new level screen up without a fade.
  std::shared_ptr<Level_Screen> openLevelScreen(int frameWidth = 2048, int frameHeight = 1536) {
    openMainScreen(frameWidth, frameHeight);
    director().replaceScene(Level_Screen::scene());
    advanceFrames(1);
    screenStart_ = now();
    return runningLayer<Level_Screen>();
  }

  // Advances until `seconds` after the screen started.
  void advanceToScreenTime(double seconds) {
    const double left = screenStart_ + seconds - now();
    if (left > 0) advance(left);
  }
  double screenStart() const { return screenStart_; }

  // The running transition, or null.
  engine::TransitionScene* transition() const {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::shared().runningScene());
  }

  int countEffect(const std::string& file, double since) const {
    int n = 0;
    for (const auto& v : effectsSince(since)) n += (v.file == file) ? 1 : 0;
    return n;
  }

  bool anyJavaCall(const std::string& method, std::size_t fromEvent = 0) const {
    const auto& all = events();
    for (std::size_t i = fromEvent; i < all.size(); ++i) {
      if (all[i].kind == "java" && all[i].details.value("method", "") == method) return true;
    }
    return false;
  }

 private:
  double screenStart_ = 0.0;
};

}  // namespace zeffolo::menus_test

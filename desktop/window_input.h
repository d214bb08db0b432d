// What the player does to the window, as the game sees it: the mouse and
// touch-screen fingers become touches queued on the director (in window
// points, which the director stretches onto the design area), Escape,
// Backspace and the Android back key become the Back key, the mouse wheel
// scrolls what lies under the pointer, L asks for the language popup (a
// parent's key), and the window's own events say when the app goes to the
// background and comes back.
#pragma once

#include <SDL.h>

#include <map>

#include "engine/base/geometry.h"

namespace zeffolo::desktop {

enum class WindowAction {
  None,
  Quit,           // the close button
  Background,     // minimised or lost focus
  Foreground,     // restored or got focus back
  Resized,        // the window has a new size (the caller tells the director)
  LanguagePopup,  // the L key: open the language popup on the main screen
};

class WindowInput {
 public:
  // The mouse is finger 0; touch-screen fingers get ids from 1 on.
  static constexpr int kMouseFinger = 0;

  // `windowPoints` is the window's size in the points SDL gives mouse
  // positions in; finger positions come normalised to it.
  WindowAction handle(const SDL_Event& event, engine::Size windowPoints);

  bool isMouseDown() const { return mouseDown_; }
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
};

}  // namespace zeffolo::desktop

// What the player does to the window, as the game sees it: the mouse and
// touch-screen fingers become touches queued on the director, mapped
// through the same fit the window is drawn with (the design area keeps its
// 4:3 shape, with bars beside or above it; a press on a bar is dropped),
// Escape, Backspace and the Android back key become the Back key, the mouse
// wheel scrolls what lies under the pointer, F11 asks for the full screen
// and back, L asks for the language popup (a parent's key), and the
// window's own events say when the app goes to the background and comes
// back.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>

#include "desktop/script.h"
#include "engine/base/geometry.h"
#include "engine/scene/input_schedule.h"

namespace zeffolo::desktop {

enum class WindowAction {
  None,
  Quit,              // the close button
  Background,        // minimised or lost focus
  Foreground,        // restored or got focus back
  Resized,           // the window has a new size (the caller tells the director)
  ToggleFullscreen,  // F11
  LanguagePopup,     // the L key: open the language popup on the main screen
  ToggleVoices,      // the V key: numbers and letters in English / the game's language
};

class WindowInput {
 public:
  // The mouse is finger 0; touch-screen fingers get ids from 1 on.
  static constexpr int kMouseFinger = 0;

  // `windowPoints` is the window's size in the points SDL gives mouse
  // positions in; finger positions come normalised to it.
  WindowAction handle(const SDL_Event& event, engine::Size windowPoints);

  // A window point in design space through the fit; nothing on a bar, or,
  // with `clampToPicture`, the nearest point of the picture's edge.
  static std::optional<engine::Vec2> toDesign(engine::Vec2 point, engine::Size windowPoints,
                                              bool clampToPicture);

  bool isMouseDown() const { return mouseDown_; }
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
};

// A script played in the window (--script): the same steps as headless,
// turned into the same touches, keys and wheel turns, each queued just
// before the first frame that starts at or after its moment of game time
// (the director's total time), however long the window's frames are.
class WindowScript {
 public:
  // The script's gestures are fingers from here on, apart from the mouse
  // (0) and the touch screen's (counted from 1).
  static constexpr int kFirstFinger = 1 << 20;

  // `shoot(i)` takes the shot of step i from the window's picture.
  WindowScript(const ParsedScript& script, const std::function<void(std::size_t step)>& shoot);

  // Before each frame's tick.
  void beforeFrame();
  std::size_t pendingCount() const { return schedule_.pendingCount(); }

 private:
  engine::InputSchedule schedule_;
};

}  // namespace zeffolo::desktop

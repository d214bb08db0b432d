// The window's full screen, on and off (--fullscreen, F11). A desktop's
// window manager fills the screen when SDL asks it to; under a bare X
// server there is none, SDL's request changes only its own idea of the
// window's size (the game laid out for 1920 x 1080 in a 1024 x 768 window),
// and F11 did nothing. There the window itself is made borderless and as
// large as its display, and back again, so that the size SDL reports, which
// the layout follows, is the size the window really has.
#pragma once

#include <SDL.h>

namespace zeffolo::desktop {

class Fullscreen {
 public:
  explicit Fullscreen(SDL_Window* window);

  void set(bool on);
  void toggle() { set(!on_); }
  bool isOn() const { return on_; }
  // After each frame is presented.
  void frameShown();
  // Whether a window manager fills the screen for us (false: the window
  // is resized by hand).
  bool managed() const { return managed_; }

 private:
  void place(bool bordered, SDL_Rect where);

  SDL_Window* window_;
  bool managed_ = true;
  bool on_ = false;
  int framesShown_ = 0;
  bool placedEarly_ = false;  // placed by hand before the window was up
  SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768};
};

}  // namespace zeffolo::desktop

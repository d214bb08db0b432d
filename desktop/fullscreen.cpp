#include "desktop/fullscreen.h"

#include <SDL_syswm.h>

#include "engine/base/log.h"

namespace zeffolo::desktop {
namespace {

constexpr int kFramesToSettle = 2;

// Under X11, whether a window manager runs: an EWMH one names its check
// window on the root. Elsewhere (Wayland has a compositor by nature) yes.
bool windowManagerRuns(SDL_Window* window) {
#if defined(ZEFFOLO_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  const bool present = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return present;
#else
  (void)window;
  return true;
#endif
}

}  // namespace

void Fullscreen::place(bool bordered, SDL_Rect where) {
  SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(window_, where.w, where.h);
  SDL_SetWindowPosition(window_, where.x, where.y);
#if defined(ZEFFOLO_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
  // Without a window manager SDL's move can be lost (it believes the window
  // is already there); X moves it as asked.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, where.x, where.y,
                      static_cast<unsigned>(where.w), static_cast<unsigned>(where.h));
    XFlush(info.info.x11.display);
  }
#endif
  SDL_RaiseWindow(window_);
  placedEarly_ = framesShown_ < kFramesToSettle;
}

void Fullscreen::frameShown() {
  if (framesShown_ >= kFramesToSettle) return;
  // X maps a new window over its first frames, and a move made before that
  // is lost: the size holds but the window stays where it was centred.
  if (++framesShown_ == kFramesToSettle && placedEarly_ && on_ && !managed_) {
    SDL_Rect display;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) place(false, display);
  }
}

Fullscreen::Fullscreen(SDL_Window* window) : window_(window), managed_(windowManagerRuns(window)) {
  if (!managed_) engine::logDebug("No window manager: the full screen is the window made as large");
}

void Fullscreen::set(bool on) {
  if (on == on_) return;
  if (managed_) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      engine::log("zeffolo: cannot switch the full screen: %s", SDL_GetError());
      return;
    }
    on_ = on;
    return;
  }
  if (on) {
    SDL_Rect display;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) {
      engine::log("zeffolo: cannot switch the full screen: %s", SDL_GetError());
      return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    place(false, display);
  } else {
    place(true, windowed_);
  }
  on_ = on;
}

}  // namespace zeffolo::desktop

#include "desktop/window_input.h"

#include <algorithm>

#include "desktop/script_input.h"
#include "engine/base/fit.h"
#include "engine/scene/director.h"
#include "game/overlays/grown_up_gate.h"

namespace zeffolo::desktop {
namespace {

engine::Vec2 mousePoint(int x, int y) {
  return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

engine::Vec2 fingerPoint(const SDL_TouchFingerEvent& f, engine::Size window) {
  return engine::Vec2(f.x * window.width, f.y * window.height);
}

bool isBackKey(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// The picture keeps the design's shape in the window, as the window host
// draws it.
engine::Rect pictureIn(engine::Size window) {
  return engine::fitKeepingShape(window, engine::Director::shared().designSize());
}

// A finger already down that slides onto a bar stays at the picture's edge,
// so the layer that follows it still sees it lift.
engine::Vec2 clampTo(engine::Rect picture, engine::Vec2 p) {
  return engine::Vec2(std::clamp(p.x, picture.minX(), picture.maxX()),
                      std::clamp(p.y, picture.minY(), picture.maxY()));
}

}  // namespace

WindowAction WindowInput::handle(const SDL_Event& e, engine::Size window) {
  engine::Director& director = engine::Director::shared();
  switch (e.type) {
    case SDL_QUIT:
      return WindowAction::Quit;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return WindowAction::Resized;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return WindowAction::Background;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return WindowAction::Foreground;
        default:
          return WindowAction::None;
      }
    // Mouse events that SDL makes up from touches are left out: the fingers
    // arrive on their own. A press on a bar is no touch at all.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
          !mouseDown_) {
        if (auto p = toDesign(mousePoint(e.button.x, e.button.y), window, false)) {
          mouseDown_ = true;
          director.queueTouchDesign(engine::TouchPhase::Began, kMouseFinger, *p);
        }
      }
      return WindowAction::None;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
        director.queueTouchDesign(
            engine::TouchPhase::Moved, kMouseFinger,
            toDesign(mousePoint(e.motion.x, e.motion.y), window, true).value_or(engine::Vec2()));
      }
      return WindowAction::None;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = false;
        director.queueTouchDesign(
            engine::TouchPhase::Ended, kMouseFinger,
            toDesign(mousePoint(e.button.x, e.button.y), window, true).value_or(engine::Vec2()));
      }
      return WindowAction::None;
    case SDL_FINGERDOWN: {
      auto p = toDesign(fingerPoint(e.tfinger, window), window, false);
      if (!p) return WindowAction::None;
      const int id = nextFinger_++;
      fingers_[e.tfinger.fingerId] = id;
      director.queueTouchDesign(engine::TouchPhase::Began, id, *p);
      return WindowAction::None;
    }
    case SDL_FINGERMOTION:
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
        director.queueTouchDesign(
            engine::TouchPhase::Moved, it->second,
            toDesign(fingerPoint(e.tfinger, window), window, true).value_or(engine::Vec2()));
      }
      return WindowAction::None;
    case SDL_FINGERUP:
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
        director.queueTouchDesign(
            engine::TouchPhase::Ended, it->second,
            toDesign(fingerPoint(e.tfinger, window), window, true).value_or(engine::Vec2()));
        fingers_.erase(it);
      }
      return WindowAction::None;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return WindowAction::None;
      // Notches as the user turned them, whatever the system's "natural"
      // setting: y > 0 is away from the user.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      // Through the same fit as a press; over a bar it scrolls nothing.
      const auto at = toDesign(mousePoint(e.wheel.mouseX, e.wheel.mouseY), window, false);
      if (!at) return WindowAction::None;
      director.queueMouseScroll(director.designToWindow(*at),
                                engine::Vec2(flip * e.wheel.preciseX, flip * e.wheel.preciseY));
      return WindowAction::None;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat != 0) return WindowAction::None;
      if (isBackKey(e.key.keysym.sym)) {
        // Shift + Back held is a grown-up's hold on the gate's button: the
        // press opens the gate if none is up, the hold fills its ring.
        const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        if (shift) GrownUpGate::setKeyHeld(true);
        if (!shift || !GrownUpGate::current()) director.queueBackKey();
      }
      if (e.key.keysym.sym == SDLK_F11) return WindowAction::ToggleFullscreen;
      if (e.key.keysym.sym == SDLK_l) return WindowAction::LanguagePopup;
      if (e.key.keysym.sym == SDLK_v) return WindowAction::ToggleVoices;
      return WindowAction::None;
    case SDL_KEYUP:
      if (isBackKey(e.key.keysym.sym) || e.key.keysym.sym == SDLK_LSHIFT ||
          e.key.keysym.sym == SDLK_RSHIFT)
        GrownUpGate::setKeyHeld(false);
      return WindowAction::None;
    default:
      return WindowAction::None;
  }
}

std::optional<engine::Vec2> WindowInput::toDesign(engine::Vec2 point, engine::Size window,
                                                  bool clampToPicture) {
  const engine::Rect picture = pictureIn(window);
  if (clampToPicture) point = clampTo(picture, point);
  return engine::pointInDesign(picture, engine::Director::shared().designSize(), point);
}

// Drags count their moves in frames of 1/60 s, as a display at 60 Hz shows
// them.
WindowScript::WindowScript(const ParsedScript& script,
                           const std::function<void(std::size_t step)>& shoot)
    : schedule_(1.0 / 60.0, engine::InputSchedule::Clock::Varying) {
  scheduleScript(script, schedule_, shoot, kFirstFinger);
}

void WindowScript::beforeFrame() {
  schedule_.runDue(engine::Director::shared().totalTime());
}

}  // namespace zeffolo::desktop

// One finger on the screen, as the layers see it: design space (1024 x 768,
// origin bottom left), with where it was last frame and where it went down.
#pragma once

#include "engine/base/geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
  int id = 0;
  Vec2 location;          // design space
  Vec2 previousLocation;  // design space; equals location on Began
  Vec2 startLocation;     // design space, where the finger went down
  Vec2 windowLocation;    // window pixels, origin top left, y down

  Vec2 delta() const { return location - previousLocation; }
};

}  // namespace engine

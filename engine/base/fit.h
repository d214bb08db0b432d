// Where a picture of one shape goes in an area of another when it keeps its
// shape: as large as fits, centred, with bars on the two sides (a wider
// area) or above and below (a taller one). The desktop window shows the
// design area this way; under the JVM the surface is stretched instead.
#pragma once

#include <algorithm>
#include <optional>

#include "engine/base/geometry.h"

namespace engine {

// The picture's rectangle in `outer`'s units, origin at the top left of
// `outer`. Empty when either size is empty.
inline Rect fitKeepingShape(Size outer, Size shape) {
  if (!(outer.width > 0.0f) || !(outer.height > 0.0f) || !(shape.width > 0.0f) ||
      !(shape.height > 0.0f))
    return Rect();
  const float scale = std::min(outer.width / shape.width, outer.height / shape.height);
  const Size size(shape.width * scale, shape.height * scale);
  return Rect((outer.width - size.width) * 0.5f, (outer.height - size.height) * 0.5f, size.width,
              size.height);
}

// A point of `outer` (origin top left, y down) in the design space shown in
// `picture` (origin bottom left, y up); nothing when it lies on a bar.
inline std::optional<Vec2> pointInDesign(Rect picture, Size design, Vec2 point) {
  if (!picture.containsPoint(point)) return std::nullopt;
  return Vec2((point.x - picture.minX()) * design.width / picture.size.width,
              design.height - (point.y - picture.minY()) * design.height / picture.size.height);
}

}  // namespace engine

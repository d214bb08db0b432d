/*
 * Computes the factors afresh from My_ScreenSize on each call.
 */
#include "game/core/design_factors.h"

#include "game/core/globals.h"

namespace zeffolo {

DesignFactors designFactors() {
  const float w = My_ScreenSize.width;
  const float h = My_ScreenSize.height;
  DesignFactors f;
  if (w <= 0.0f || h <= 0.0f) return f;
  // Portrait swaps the divisors, so 768 x 1024 also gives 1 and 1.
  f.fx = (w < h) ? w / 768.0f : w / 1024.0f;
  f.fy = (w > h) ? h / 768.0f : h / 1024.0f;
  f.fm = (f.fx + f.fy) / 2.0f;
  return f;
}

}  // namespace zeffolo

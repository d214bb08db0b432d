// The colours of the two sequence games, chosen so that a child sees them
// on every sky: found symbols in the strip and the object balloons.
//
// A found symbol is drawn as its strip label, a white glyph with a dark rim,
// tinted with one of these colours. Each keeps at least 3:1 contrast against
// the white of a symbol not yet found (found must show at a glance), against
// black (high contrast) and against the night sky; on the light day and
// morning skies the tinted dark rim carries the symbol's edge.
//
// The object balloons fly in their own bright colour (no darkening tint),
// and never in the colour of the picture they carry: a red apple does not
// ride a red balloon.
#pragma once

#include <span>

#include "engine/base/color.h"

namespace zeffolo {

// The palette found symbols are drawn from.
std::span<const engine::Color3B> foundSymbolColours();

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white), and the
// contrast ratio of two colours, 1 to 21.
double relativeLuminance(engine::Color3B c);
double contrastRatio(engine::Color3B a, engine::Color3B b);

// Hue, in degrees, of object balloon 1-7 (its picture's body colour).
float objectBalloonHue(int balloon);
// The hues, in degrees, that make up object picture 1-6 (a ball has three).
std::span<const float> objectPictureHues(int picture);
// Whether balloon 1-7 is too close in colour to picture 1-6 to carry it.
bool balloonClashesWithPicture(int balloon, int picture);
// Balloon 1-7 for picture 1-6: `drawn` itself when it does not clash,
// otherwise the next balloon (1-7, wrapping) that does not.
int objectBalloonFor(int drawn, int picture);

}  // namespace zeffolo

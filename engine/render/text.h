// Text drawn into a picture: TrueType through the font table of fonts.h, in
// white straight-alpha pixels, so that whoever shows it tints it with its
// own colour. Main thread only (the opened fonts are shared).
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
  std::string fontName;  // goes through fontFileFor
  int pixelSize = 12;
  // (0, 0) for none: the picture is the size of the text. Otherwise the
  // text wraps at the box's width and is placed in it by the alignments; a
  // zero height lets the box grow with the wrapped text.
  Size box;
  TextHAlignment hAlign = TextHAlignment::Center;
  TextVAlignment vAlign = TextVAlignment::Top;
  // Output pixels per unit of the sizes above. Above 1 the letters are drawn
  // that much larger, for an output that shows the design size on more
  // pixels (a tablet's device pixels), while the size the text takes stays
  // what it is at 1: layouts do not move, only the picture gets sharper.
  float pixelScale = 1.0f;
};

struct DrawnText {
  TexturePtr texture;  // null when the picture would be empty
  // The size the text takes at a pixelScale of 1, never negative; the
  // picture is this times pixelScale, rounded.
  int width = 0;
  int height = 0;
};

// A font that cannot be opened is logged once and draws nothing, as does an
// empty text; a set box is still drawn (clear).
DrawnText drawText(const std::string& text, const TextStyle& style);

// The pixelScale labels draw their text at: that of the output they were
// last drawn on (1 before any), so that a label made between frames is
// drawn for it from the start.
float textPixelScale();
void setTextPixelScale(float scale);

}  // namespace engine

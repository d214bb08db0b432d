// A line (or a box) of TrueType text, drawn by engine/render (drawText). The
// text is drawn white and tinted by the node's colour; the content size follows the text, or is the
// given dimensions when they are set (the text then wraps at their width).
// The letters are drawn at the pixel scale of the output that shows them
// (twice as many pixels each way on a tablet's device pixels), the content
// size staying the same.
#pragma once

#include <memory>
#include <string>

#include "engine/render/text.h"
#include "engine/scene/sprite.h"

namespace engine {

class Label : public Sprite {
 public:
  // `fontName` goes through fontFileFor; `fontSize` is in design units. A
  // font that cannot be found is logged once and the label stays empty.
  static std::shared_ptr<Label> create(const std::string& text, const std::string& fontName,
                                       float fontSize, Size dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::Center,
                                       TextVAlignment vAlign = TextVAlignment::Top);

  // Draws `text` now as a label of that font, size and box would draw it.
  // While the picture returned is held, such a label takes it as it is
  // instead of drawing the text again: a screen draws the texts it will
  // show later while it is built, not in the frame that shows them.
  static TexturePtr drawAhead(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions = Size(),
                              TextHAlignment hAlign = TextHAlignment::Center,
                              TextVAlignment vAlign = TextVAlignment::Top);

  void setString(const std::string& text);
  const std::string& string() const { return text_; }
  const std::string& fontName() const { return fontName_; }
  void setFontSize(float size);
  float fontSize() const { return fontSize_; }
  // (0, 0) for none; a zero height lets the box grow with the wrapped text.
  Size dimensions() const { return dimensions_; }

  // The picture over the content size, drawn again first when the output's
  // pixel scale is not the one it was drawn for.
  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  void render();

  std::string text_;
  std::string fontName_;
  float fontSize_ = 12.0f;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::Center;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  float drawnScale_ = 1.0f;  // the pixel scale of the picture held
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace engine

#include "engine/scene/label.h"

#include <cmath>

namespace engine {

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontName,
                                     float fontSize, Size dimensions, TextHAlignment hAlign,
                                     TextVAlignment vAlign) {
  auto label = makeNode<Label>();
  if (!label) return nullptr;
  label->text_ = text;
  label->fontName_ = fontName;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlign_ = hAlign;
  label->vAlign_ = vAlign;
  label->render();
  return label;
}

namespace {

TextStyle styleOf(const std::string& fontName, float fontSize, Size dimensions,
                  TextHAlignment hAlign, TextVAlignment vAlign) {
  return TextStyle{fontName, static_cast<int>(std::lround(fontSize)), dimensions, hAlign, vAlign};
}

}  // namespace

TexturePtr Label::drawAhead(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return drawText(text, styleOf(fontName, fontSize, dimensions, hAlign, vAlign)).texture;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  render();
}

void Label::setFontSize(float size) {
  fontSize_ = size;
  render();
}

void Label::render() {
  const DrawnText drawn =
      drawText(text_, styleOf(fontName_, fontSize_, dimensions_, hAlign_, vAlign_));
  if (!drawn.texture) {
    texture_.reset();
    rect_ = Rect();
    setContentSize(Size(static_cast<float>(drawn.width), static_cast<float>(drawn.height)));
    return;
  }
  setTexture(drawn.texture);
}

}  // namespace engine

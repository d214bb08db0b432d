/*
 * Turns a string, a font and a box into a texture through drawText and draws it as one quad. A
 * changed text or font size makes a new picture at once, and draw() makes one when the renderer's
 * pixel scale has moved away from the scale the picture was made for. drawAhead() and render()
 * build their style in the same helper, so equal arguments give equal styles.
 */
#include "engine/scene/label.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
  // lround rounds halves away from zero: a font size of 12.5 is drawn as 13, and 12.4 as 12.
  return TextStyle{fontName,   static_cast<int>(std::lround(fontSize)),
                   dimensions, hAlign,
                   vAlign,     textPixelScale()};
}

// Text is drawn at most four times its size, for a very large window; below
// 1 it keeps its design size, as it always was.
float textScaleFor(const Renderer& renderer) {
  return std::clamp(renderer.pixelScale(), 1.0f, 4.0f);
}

bool sameScale(float a, float b) {
  // The tolerance is relative: near scale 2, differences up to about 0.002 count as equal, so
  // rounding noise does not force a new picture every frame.
  return std::abs(a - b) <= 1e-3f * std::max(a, b);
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
  const TextStyle style = styleOf(fontName_, fontSize_, dimensions_, hAlign_, vAlign_);
  const DrawnText drawn = drawText(text_, style);
  drawnScale_ = style.pixelScale;
  texture_ = drawn.texture;
  rect_ = texture_ ? Rect(Vec2(), texture_->size()) : Rect();
  setContentSize(Size(static_cast<float>(drawn.width), static_cast<float>(drawn.height)));
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
  const float scale = textScaleFor(renderer);
  // The shared scale must be set before render(), which reads it back through styleOf() and
  // records it in drawnScale_.
  if (!sameScale(scale, textPixelScale())) setTextPixelScale(scale);
  if (!sameScale(scale, drawnScale_)) render();
  if (!texture_ || rect_.isEmpty() || contentSize_.width <= 0.0f || contentSize_.height <= 0.0f)
    return;
  float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
  // Swapping the ends gives a negative extent: flipped in x, the texture rectangle starts at 1
  // with width -1.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  renderer.drawQuad(texture_.get(), world, contentSize_, Rect(u0, v0, u1 - u0, v1 - v0),
                    drawColor(), blend_);
}

}  // namespace engine

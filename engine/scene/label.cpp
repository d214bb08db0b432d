#include "engine/scene/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>

#include "engine/render/detail/ttf_fonts.h"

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

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  render();
}

void Label::setFontName(const std::string& fontName) {
  fontName_ = fontName;
  render();
}

void Label::setFontSize(float size) {
  fontSize_ = size;
  render();
}

void Label::setDimensions(Size dimensions) {
  dimensions_ = dimensions;
  render();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
  hAlign_ = a;
  render();
}

void Label::setVerticalAlignment(TextVAlignment a) {
  vAlign_ = a;
  render();
}

void Label::render() {
  // The text as straight-alpha white pixels, rows top down.
  int textW = 0;
  int textH = 0;
  std::vector<std::uint8_t> textPixels;
  TTF_Font* font = detail::ttfFont(fontName_, static_cast<int>(std::lround(fontSize_)));
  if (font != nullptr && !text_.empty()) {
    TTF_SetFontWrappedAlign(font, hAlign_ == TextHAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : hAlign_ == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
    const Uint32 wrap = dimensions_.width > 0.0f ? static_cast<Uint32>(dimensions_.width) : 0u;
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    SDL_Surface* rgba =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (rgba != nullptr) {
      textW = rgba->w;
      textH = rgba->h;
      textPixels.resize(static_cast<std::size_t>(textW) * static_cast<std::size_t>(textH) * 4u);
      SDL_LockSurface(rgba);
      for (int y = 0; y < textH; ++y) {
        std::memcpy(textPixels.data() + static_cast<std::size_t>(y * textW) * 4u,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y * rgba->pitch),
                    static_cast<std::size_t>(textW) * 4u);
      }
      SDL_UnlockSurface(rgba);
      SDL_FreeSurface(rgba);
    }
  }

  const int boxW =
      dimensions_.width > 0.0f ? static_cast<int>(std::ceil(dimensions_.width)) : textW;
  const int boxH =
      dimensions_.height > 0.0f ? static_cast<int>(std::ceil(dimensions_.height)) : textH;
  if (boxW <= 0 || boxH <= 0) {
    texture_.reset();
    rect_ = Rect();
    setContentSize(
        Size(static_cast<float>(std::max(boxW, 0)), static_cast<float>(std::max(boxH, 0))));
    return;
  }

  std::vector<std::uint8_t> box(
      static_cast<std::size_t>(boxW) * static_cast<std::size_t>(boxH) * 4u, 0);
  for (std::size_t i = 0; i < box.size(); i += 4) {
    box[i] = box[i + 1] = box[i + 2] = 255;  // white, so edges blend without a dark fringe
  }
  const int offX = hAlign_ == TextHAlignment::Left    ? 0
                   : hAlign_ == TextHAlignment::Right ? boxW - textW
                                                      : (boxW - textW) / 2;
  const int offY = vAlign_ == TextVAlignment::Top      ? 0
                   : vAlign_ == TextVAlignment::Bottom ? boxH - textH
                                                       : (boxH - textH) / 2;
  for (int y = 0; y < textH; ++y) {
    const int by = y + offY;
    if (by < 0 || by >= boxH) continue;
    for (int x = 0; x < textW; ++x) {
      const int bx = x + offX;
      if (bx < 0 || bx >= boxW) continue;
      std::memcpy(&box[(static_cast<std::size_t>(by) * static_cast<std::size_t>(boxW) +
                        static_cast<std::size_t>(bx)) *
                       4u],
                  &textPixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(textW) +
                               static_cast<std::size_t>(x)) *
                              4u],
                  4);
    }
  }
  setTexture(std::make_shared<Texture>(boxW, boxH, std::move(box), "label:" + text_));
}

}  // namespace engine

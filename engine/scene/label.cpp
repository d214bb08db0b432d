#include "engine/scene/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>

#include "engine/render/detail/ttf_fonts.h"

namespace engine {
namespace {

struct TextScript {
  const char* tag;  // ISO 15924, as the shaper takes it; "Zzzz" lets it be
  bool rightToLeft;
};

struct ScriptRange {
  char32_t first;
  char32_t last;
  TextScript script;
};

// Scripts whose letters join or reorder, or run right to left: the shaper
// must be told, since it is not left to guess. Others keep the defaults.
constexpr ScriptRange kShapedScripts[] = {
    {0x0590, 0x05FF, {"Hebr", true}},  {0x0600, 0x06FF, {"Arab", true}},
    {0x0750, 0x077F, {"Arab", true}},  {0x0900, 0x097F, {"Deva", false}},
    {0x0980, 0x09FF, {"Beng", false}}, {0x0A00, 0x0A7F, {"Guru", false}},
    {0x0A80, 0x0AFF, {"Gujr", false}}, {0x0B80, 0x0BFF, {"Taml", false}},
    {0x0C00, 0x0C7F, {"Telu", false}}, {0x0C80, 0x0CFF, {"Knda", false}},
    {0x0D00, 0x0D7F, {"Mlym", false}}, {0x0E00, 0x0E7F, {"Thai", false}},
    {0x1100, 0x11FF, {"Hang", false}}, {0xAC00, 0xD7AF, {"Hang", false}},
};

// The script of the first letter of `text` that needs shaping, read from
// its UTF-8; "Zzzz" (left to right) when none does.
TextScript scriptOf(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3   ? (b & 0x07u)
                  : extra == 2 ? (b & 0x0Fu)
                  : extra == 1 ? (b & 0x1Fu)
                               : b;
    ++i;
    while (extra-- > 0 && i < text.size() &&
           (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
      ++i;
    }
    for (const ScriptRange& r : kShapedScripts) {
      if (cp >= r.first && cp <= r.last) return r.script;
    }
  }
  return {"Zzzz", false};
}

}  // namespace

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
    // The font is shared by every label of its size: set for this text,
    // then back to the defaults.
    const TextScript script = scriptOf(text_);
    TTF_SetFontScriptName(font, script.tag);
    TTF_SetFontDirection(font, script.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    TTF_SetFontScriptName(font, "Zzzz");
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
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

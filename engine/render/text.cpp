#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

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

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top down
};

// The text alone, as white pixels of straight alpha; empty when there is
// nothing to draw.
Pixels renderLines(const std::string& text, const TextStyle& style) {
  Pixels out;
  TTF_Font* font = detail::ttfFont(style.fontName, style.pixelSize);
  if (font == nullptr || text.empty()) return out;
  TTF_SetFontWrappedAlign(font, style.hAlign == TextHAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : style.hAlign == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
  const Uint32 wrap = style.box.width > 0.0f ? static_cast<Uint32>(style.box.width) : 0u;
  // The font is shared by every text of its size: set for this one, then
  // back to the defaults.
  const TextScript script = scriptOf(text);
  TTF_SetFontScriptName(font, script.tag);
  TTF_SetFontDirection(font, script.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
  TTF_SetFontScriptName(font, "Zzzz");
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  SDL_Surface* rgba =
      rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rendered) SDL_FreeSurface(rendered);
  if (rgba == nullptr) return out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4u);
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(
        out.rgba.data() + static_cast<std::size_t>(y * out.width) * 4u,
        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y * rgba->pitch),
        static_cast<std::size_t>(out.width) * 4u);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

// Pictures of texts still shown somewhere, by font, text and box: a text is
// drawn once however many labels show it at a time (a rim of copies, the
// same caption on many buttons), and drawing it again while one is held
// costs a look-up, not a render. The texture is never changed once drawn.
using DrawnKey = std::tuple<const void*, std::string, float, float, int, int, float>;

struct Drawn {
  std::weak_ptr<Texture> texture;
  int width = 0;
  int height = 0;
};

std::map<DrawnKey, Drawn>& drawnTexts() {
  static std::map<DrawnKey, Drawn> drawn;
  return drawn;
}

// Only entries whose picture is gone are dropped, and only once the table
// has grown, so the sweep costs nothing in an ordinary frame.
void forgetGoneTexts() {
  auto& drawn = drawnTexts();
  static std::size_t sweepAt = 64;
  if (drawn.size() < sweepAt) return;
  std::erase_if(drawn, [](const auto& entry) { return entry.second.texture.expired(); });
  sweepAt = std::max<std::size_t>(64, drawn.size() * 2);
}

DrawnText drawAnew(const std::string& text, const TextStyle& style);

float& currentTextPixelScale() {
  static float scale = 1.0f;
  return scale;
}

}  // namespace

float textPixelScale() {
  return currentTextPixelScale();
}

void setTextPixelScale(float scale) {
  currentTextPixelScale() = scale > 0.0f ? scale : 1.0f;
}

DrawnText drawText(const std::string& text, const TextStyle& style) {
  const void* font = detail::ttfFont(style.fontName, style.pixelSize);
  if (font == nullptr || text.empty()) return drawAnew(text, style);
  DrawnKey key{font,
               text,
               style.box.width,
               style.box.height,
               static_cast<int>(style.hAlign),
               static_cast<int>(style.vAlign),
               style.pixelScale};
  auto& drawn = drawnTexts();
  if (auto found = drawn.find(key); found != drawn.end()) {
    if (TexturePtr held = found->second.texture.lock())
      return DrawnText{std::move(held), found->second.width, found->second.height};
  }
  DrawnText out = drawAnew(text, style);
  if (out.texture) {
    forgetGoneTexts();
    drawn[std::move(key)] = Drawn{out.texture, out.width, out.height};
  }
  return out;
}

namespace {

// `lines` placed in a boxW x boxH picture by the style's alignments, white
// where there is no text; what overhangs the box is cut.
std::vector<std::uint8_t> placeInBox(const Pixels& lines, int boxW, int boxH,
                                     const TextStyle& style) {
  const int textW = lines.width;
  const int textH = lines.height;
  std::vector<std::uint8_t> box(
      static_cast<std::size_t>(boxW) * static_cast<std::size_t>(boxH) * 4u, 0);
  for (std::size_t i = 0; i < box.size(); i += 4) {
    box[i] = box[i + 1] = box[i + 2] = 255;  // white, so edges blend without a dark fringe
  }
  const int offX = style.hAlign == TextHAlignment::Left    ? 0
                   : style.hAlign == TextHAlignment::Right ? boxW - textW
                                                           : (boxW - textW) / 2;
  const int offY = style.vAlign == TextVAlignment::Top      ? 0
                   : style.vAlign == TextVAlignment::Bottom ? boxH - textH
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
                  &lines.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(textW) +
                               static_cast<std::size_t>(x)) *
                              4u],
                  4);
    }
  }
  return box;
}

DrawnText drawAnew(const std::string& text, const TextStyle& style) {
  const float scale = style.pixelScale > 0.0f ? style.pixelScale : 1.0f;
  const bool scaled = scale != 1.0f;
  // The size the text takes is the one it has at scale 1, whatever the
  // pixels: a fixed box needs no drawing to know it, a growing one is
  // measured by drawing the text at 1.
  TextStyle plain = style;
  plain.pixelScale = 1.0f;
  const bool fixedBox = style.box.width > 0.0f && style.box.height > 0.0f;
  const Pixels atOne = scaled && fixedBox ? Pixels{} : renderLines(text, plain);
  const int boxW =
      style.box.width > 0.0f ? static_cast<int>(std::ceil(style.box.width)) : atOne.width;
  const int boxH =
      style.box.height > 0.0f ? static_cast<int>(std::ceil(style.box.height)) : atOne.height;
  DrawnText out;
  out.width = std::max(boxW, 0);
  out.height = std::max(boxH, 0);
  if (boxW <= 0 || boxH <= 0) return out;
  if (!scaled) {
    out.texture = std::make_shared<Texture>(boxW, boxH, placeInBox(atOne, boxW, boxH, plain),
                                            "label:" + text);
    return out;
  }
  // The same text in larger letters, wrapped at the larger width, in the
  // box grown by the scale.
  TextStyle large = style;
  large.pixelSize =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(style.pixelSize) * scale)));
  large.box = Size(style.box.width * scale, style.box.height * scale);
  const Pixels lines = renderLines(text, large);
  const int pixelsW = std::max(1, static_cast<int>(std::lround(static_cast<float>(boxW) * scale)));
  const int pixelsH = std::max(1, static_cast<int>(std::lround(static_cast<float>(boxH) * scale)));
  out.texture = std::make_shared<Texture>(
      pixelsW, pixelsH, placeInBox(lines, pixelsW, pixelsH, large), "label:" + text);
  return out;
}

}  // namespace

}  // namespace engine

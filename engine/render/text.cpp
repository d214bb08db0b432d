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
using DrawnKey = std::tuple<const void*, std::string, float, float, int, int>;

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

}  // namespace

DrawnText drawText(const std::string& text, const TextStyle& style) {
  const void* font = detail::ttfFont(style.fontName, style.pixelSize);
  if (font == nullptr || text.empty()) return drawAnew(text, style);
  DrawnKey key{font,
               text,
               style.box.width,
               style.box.height,
               static_cast<int>(style.hAlign),
               static_cast<int>(style.vAlign)};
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

DrawnText drawAnew(const std::string& text, const TextStyle& style) {
  const Pixels lines = renderLines(text, style);
  const int textW = lines.width;
  const int textH = lines.height;
  const int boxW = style.box.width > 0.0f ? static_cast<int>(std::ceil(style.box.width)) : textW;
  const int boxH = style.box.height > 0.0f ? static_cast<int>(std::ceil(style.box.height)) : textH;
  DrawnText out;
  out.width = std::max(boxW, 0);
  out.height = std::max(boxH, 0);
  if (boxW <= 0 || boxH <= 0) return out;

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
  out.texture = std::make_shared<Texture>(boxW, boxH, std::move(box), "label:" + text);
  return out;
}

}  // namespace

}  // namespace engine

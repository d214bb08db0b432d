/*
 * Lays out a string with a bitmap font and draws one quad per glyph. A new text passes through
 * decodeUtf8 and layout(), which stores each glyph with its lower left corner in placed_; draw()
 * only walks that list. The stored glyph pointers come from font_, so the label must hold the font
 * as long as the list is in use.
 */
#include "engine/scene/label_bitmap_font.h"

#include "engine/render/renderer.h"

namespace engine {
namespace {

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = c;
    if (c >= 0x80) {
      if ((c >> 5) == 0x6) {
        extra = 1;
        // The lead byte keeps only its payload bits, and each following byte adds six. For C3 A9
        // that is 3, then (3 << 6) | 0x29 = 0xE9.
        cp = c & 0x1Fu;
      } else if ((c >> 4) == 0xE) {
        extra = 2;
        cp = c & 0x0Fu;
      } else if ((c >> 3) == 0x1E) {
        extra = 3;
        cp = c & 0x07u;
      } else {
        out.push_back(0xFFFD);
        ++i;
        continue;
      }
    }
    // A sequence cut off by the end of the string fails here, before its missing bytes are read.
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      ok = (n & 0xC0) == 0x80;
      cp = (cp << 6) | (n & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace

LabelBitmapFont::LabelBitmapFont() {
  anchor_ = Vec2(0.5f, 0.5f);
}

std::shared_ptr<LabelBitmapFont> LabelBitmapFont::create(const std::string& text,
                                                         const std::string& fntFile) {
  auto label = makeNode<LabelBitmapFont>();
  if (!label) return nullptr;
  label->font_ = BitmapFont::load(fntFile);
  label->text_ = text;
  label->layout();
  return label;
}

void LabelBitmapFont::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void LabelBitmapFont::layout() {
  placed_.clear();
  if (!font_) {
    setContentSize(Size());
    return;
  }
  const float lineHeight = font_->lineHeight();
  struct Pending {
    const BitmapFont::Glyph* glyph;
    float penX;
    int line;
  };
  std::vector<Pending> pending;
  float pen = 0.0f;
  float widest = 0.0f;
  int line = 0;
  std::uint32_t previous = 0;
  for (std::uint32_t cp : decodeUtf8(text_)) {
    if (cp == '\n') {
      // The pen restarts at each line, so the width reached is kept first; clearing `previous`
      // stops kerning across the break.
      widest = std::max(widest, pen);
      pen = 0.0f;
      ++line;
      previous = 0;
      continue;
    }
    const BitmapFont::Glyph* g = font_->glyph(cp);
    if (g == nullptr) continue;  // a character the font lacks takes no room
    if (previous != 0) pen += font_->kerning(previous, cp);
    pending.push_back({g, pen, line});
    pen += g->xAdvance;
    previous = cp;
  }
  widest = std::max(widest, pen);
  // A trailing newline counts as a line: "A\n" is two lines high, while an empty text has no
  // height.
  const int lines = text_.empty() ? 0 : line + 1;
  const float height = lineHeight * static_cast<float>(lines);
  for (const Pending& p : pending) {
    // Node space has y up: line k's top edge is k line heights below the top.
    const float lineTop = height - lineHeight * static_cast<float>(p.line);
    // yOffset runs down from the line's top. With line height 20 and two lines, a glyph 12 high
    // with yOffset 3 on the first line has its bottom at 40 - 3 - 12 = 25.
    const float bottom = lineTop - p.glyph->yOffset - p.glyph->rect.size.height;
    placed_.push_back({p.glyph, Vec2(p.penX + p.glyph->xOffset, bottom)});
  }
  setContentSize(Size(widest, height));
}

void LabelBitmapFont::draw(Renderer& renderer, const AffineTransform& world) {
  if (!font_) return;
  const Color4B tint{color_.r, color_.g, color_.b, opacity_};
  for (const Placed& p : placed_) {
    const TexturePtr& page = font_->page(p.glyph->page);
    if (!page || page->width() <= 0 || page->height() <= 0 || p.glyph->rect.isEmpty()) continue;
    const float tw = static_cast<float>(page->width());
    const float th = static_cast<float>(page->height());
    const Rect& r = p.glyph->rect;
    AffineTransform at = world * AffineTransform{1, 0, 0, 1, p.origin.x, p.origin.y};
    // The picture part is given in fractions of the page: a glyph at x 64, 32 wide, on a page 256
    // wide starts at 0.25 and spans 0.125.
    renderer.drawQuad(page.get(), at, r.size,
                      Rect(r.minX() / tw, r.minY() / th, r.size.width / tw, r.size.height / th),
                      tint, BlendMode::Alpha);
  }
}

}  // namespace engine

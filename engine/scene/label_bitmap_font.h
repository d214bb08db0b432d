// Text drawn from a bitmap font (".fnt" with its page picture). The content
// size is the laid-out text: the widest line by the font's line height times
// the number of lines. Anchor at the centre; the node's colour tints it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/bitmap_font.h"
#include "engine/scene/node.h"

namespace engine {

class LabelBitmapFont : public Node {
 public:
  // A font file that cannot be read is logged once; the label is then empty.
  static std::shared_ptr<LabelBitmapFont> create(const std::string& text,
                                                 const std::string& fntFile);

  LabelBitmapFont();

  void setString(const std::string& text);
  const std::string& string() const { return text_; }
  const std::shared_ptr<const BitmapFont>& font() const { return font_; }

  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  struct Placed {
    const BitmapFont::Glyph* glyph;
    Vec2 origin;  // lower left corner in the node's space
  };
  void layout();

  std::string text_;
  std::shared_ptr<const BitmapFont> font_;
  std::vector<Placed> placed_;
};

using LabelBitmapFontPtr = std::shared_ptr<LabelBitmapFont>;

}  // namespace engine

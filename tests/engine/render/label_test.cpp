// TrueType labels: the content size follows the text, the font names map to
// the shipped files, dimensions wrap, the text is tinted by the colour and
// drawn with as many pixels as the output shows it on.
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/base/files.h"
#include "engine/render/fonts.h"
#include "engine/render/text.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Files::shared().searchPaths();
    Files::shared().setSearchPaths({std::string(ZEFFOLO_SOURCE_DIR) + "/assets/game/fonts"});
  }
  void TearDown() override {
    Files::shared().setSearchPaths(saved_);
    setTextPixelScale(1.0f);  // as a test drawing on more pixels left it
  }
  std::vector<std::string> saved_;
};

}  // namespace

// Known names map to their file, a name that is already a file name passes unchanged, and an
// unknown one such as "Helvetica" falls back to the plain face. Only names are compared here, so
// no search path is needed.
TEST(FontTable, MapsTheGameFontNamesToShippedFiles) {
  EXPECT_EQ(fontFileFor("Arial Rounded MT Bold"), "Comfortaa-Bold.ttf");
  EXPECT_EQ(fontFileFor("Arial"), "DejaVuSans.ttf");
  EXPECT_EQ(fontFileFor("Arial Bold"), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(fontFileFor("Other.ttf"), "Other.ttf");
  EXPECT_EQ(fontFileFor("Helvetica"), "DejaVuSans.ttf");
}

TEST_F(LabelTest, EveryMappedFontShipsAndOpens) {
  for (const char* name : {"Arial Rounded MT Bold", "Arial", "Arial Bold"}) {
    // Created anew for each name, so a logged line is blamed on the font that caused it.
    LogCapture logs;
    auto label = Label::create("Speed", name, 33);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->contentSize().width, 0.0f) << name;
    EXPECT_TRUE(logs.lines.empty()) << name << ": " << (logs.lines.empty() ? "" : logs.lines[0]);
  }
}

// One label gets its text when created and the other through setString, and both must end with the
// same texture. Comparing the pointers tells sharing apart from two equal copies.
TEST_F(LabelTest, LabelsShowingTheSameTextShareOnePicture) {
  auto a = Label::create("GO", "Arial Rounded MT Bold", 170);
  auto b = Label::create("", "Arial Rounded MT Bold", 170);
  b->setString("GO");
  ASSERT_TRUE(a->texture());
  EXPECT_EQ(a->texture(), b->texture());
  EXPECT_EQ(a->contentSize(), b->contentSize());
  // Another size, font, box or text is a picture of its own.
  const struct {
    // Each row differs from the first label in exactly one of the four fields, so a field left out
    // when pictures are matched shows up as a wrongly shared texture.
    const char* text;
    const char* font;
    float size;
    Size box;
  } others[] = {{"GO", "Arial Rounded MT Bold", 100, Size()},
                {"GO", "Arial", 170, Size()},
                {"GO", "Arial Rounded MT Bold", 170, Size(400, 300)},
                {"3", "Arial Rounded MT Bold", 170, Size()}};
  for (const auto& o : others) {
    auto c = Label::create(o.text, o.font, o.size, o.box);
    ASSERT_TRUE(c->texture()) << o.text << " " << o.font;
    // The first label still holds its texture here, so a new picture cannot have the same address
    // by chance.
    EXPECT_NE(c->texture(), a->texture()) << o.text << " " << o.font << " " << o.size;
  }
}

TEST_F(LabelTest, ATextDrawnAheadIsTheOneALabelShowsLater) {
  // Declared outside the block so that the copied pixels outlive the texture they came from.
  std::vector<std::uint8_t> pixels;
  {
    // The pointer has to be kept: it holds the picture until a label asks for the same text, font
    // and size.
    const TexturePtr ahead = Label::drawAhead("2", "Arial Rounded MT Bold", 170);
    ASSERT_TRUE(ahead);
    auto label = Label::create("", "Arial Rounded MT Bold", 170);
    label->setString("2");
    EXPECT_EQ(label->texture(), ahead);
    // One texture pixel counts as one unit of content size.
    EXPECT_EQ(label->contentSize(),
              Size(static_cast<float>(ahead->width()), static_cast<float>(ahead->height())));
    pixels = ahead->pixels();
  }
  // Once nothing holds it, the text is drawn anew, to the same pixels.
  auto again = Label::create("2", "Arial Rounded MT Bold", 170);
  ASSERT_TRUE(again->texture());
  // Compares pixels and not pointers, since the texture may now be a different object.
  EXPECT_EQ(again->texture()->pixels(), pixels);
}

TEST_F(LabelTest, ContentSizeFollowsTheText) {
  auto label = Label::create("", "Arial Rounded MT Bold", 170);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->contentSize(), Size(0, 0));
  EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));

  label->setString("3");
  // A copy, because the label's size changes with the calls below.
  const Size one = label->contentSize();
  EXPECT_GT(one.width, 40.0f);
  EXPECT_GT(one.height, 150.0f);

  label->setString("GO");
  EXPECT_GT(label->contentSize().width, one.width);
  // The height belongs to the line and not to the letters in it, so "GO" is as high as "3".
  EXPECT_FLOAT_EQ(label->contentSize().height, one.height);

  label->setFontSize(85);
  // Half of 170 should give about half the height. The factor 0.6 leaves room for rounding to
  // whole pixels.
  EXPECT_LT(label->contentSize().height, one.height * 0.6f);
}

TEST_F(LabelTest, DimensionsFixTheBoxAndWrapTheText) {
  auto oneLine = Label::create("Very Large", "Arial Rounded MT Bold", 25);
  // A height of 0 leaves the height free: the width is fixed at 80 and the box grows with the
  // number of lines.
  auto wrapped = Label::create("Very Large", "Arial Rounded MT Bold", 25, Size(80, 0));
  ASSERT_NE(oneLine, nullptr);
  ASSERT_NE(wrapped, nullptr);
  // Without this the wrapping check would prove nothing, as a text narrower than 80 would stay on
  // one line.
  EXPECT_GT(oneLine->contentSize().width, 80.0f);
  EXPECT_FLOAT_EQ(wrapped->contentSize().width, 80.0f);
  EXPECT_GT(wrapped->contentSize().height, oneLine->contentSize().height * 1.5f);

  auto boxed = Label::create("Hi", "Arial", 20, Size(120, 60));
  // With both dimensions given, the box is exact even though the text is much smaller.
  EXPECT_EQ(boxed->contentSize(), Size(120, 60));
}

TEST_F(LabelTest, TextIsTintedByTheColour) {
  auto label = Label::create("II", "Arial Bold", 60);
  ASSERT_NE(label, nullptr);
  label->setColor(Color3B{255, 0, 0});
  label->setPosition(100, 75);
  auto root = Node::create();
  root->addChild(label);
  Image image = drawTree(*root);
  int red = 0;
  int other = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Color4B c = image.pixel(x, y);
      // Smoothed edges blend with the black background into darker reds. A half-covered pixel of
      // about (128, 0, 0) falls in neither count, so only a real tint of green or blue raises the
      // second one.
      if (c.r > 200 && c.g < 30 && c.b < 30) ++red;
      if (c.g > 30 || c.b > 30) ++other;
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_EQ(other, 0);
}

// Two labels of different sizes ask for the same absent file, yet it is reported once, so the
// report goes by font and not by label or size.
TEST_F(LabelTest, MissingFontIsLoggedOnceAndTheLabelStaysEmpty) {
  LogCapture logs;
  auto a = Label::create("x", "NoSuchFont.ttf", 20);
  auto b = Label::create("y", "NoSuchFont.ttf", 30);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->contentSize(), Size(0, 0));
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("NoSuchFont.ttf"), std::string::npos);
}

namespace {

// Alpha of column x of a label's picture, summed down the rows.
std::vector<int> inkByColumn(const Label& label) {
  // The label must have a texture. Pixels are rows of four bytes with alpha last: at width 10,
  // column 3 of row 2 is byte (2 * 10 + 3) * 4 + 3 = 95.
  const Texture& t = *label.texture();
  std::vector<int> ink(static_cast<std::size_t>(t.width()), 0);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      ink[static_cast<std::size_t>(x)] +=
          t.pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
                      static_cast<std::size_t>(x)) *
                         4u +
                     3u];
  return ink;
}

// How much of `part`'s ink lies where it would if `part` started at column
// `from` of `whole` (1 = all of it, matching).
double overlap(const std::vector<int>& whole, const std::vector<int>& part, std::size_t from) {
  long both = 0;
  long all = 0;
  for (std::size_t x = 0; x < part.size(); ++x) {
    // Columns past the end of the whole count as empty. Taking the smaller value means extra ink
    // in the whole does no harm: {0, 5, 9} against {4, 9} from column 1 gives 4 + 9 = 13 of 13, a
    // full match.
    const int w = from + x < whole.size() ? whole[from + x] : 0;
    both += std::min(w, part[x]);
    all += part[x];
  }
  // A part without ink gives 0 instead of dividing by zero, so it cannot pass as a match.
  return all > 0 ? static_cast<double>(both) / static_cast<double>(all) : 0.0;
}

}  // namespace

// Hebrew runs right to left: of the word alef-bet, bet is drawn on the left.
TEST_F(LabelTest, RightToLeftTextStartsAtTheRight) {
  const char* font = "NotoSansHebrew-Regular.ttf";
  ASSERT_TRUE(Files::shared().exists(font)) << "no Hebrew face shipped";
  // Letters of the shipped face's cut-down set: "עברית".
  auto word = Label::create("\xD7\xA2\xD7\x91", font, 40);  // ayin, bet
  auto ayin = Label::create("\xD7\xA2", font, 40);
  auto bet = Label::create("\xD7\x91", font, 40);
  ASSERT_TRUE(word && ayin && bet && word->texture() && ayin->texture() && bet->texture());
  const auto w = inkByColumn(*word);
  const auto a = inkByColumn(*ayin);
  const auto b = inkByColumn(*bet);
  // Bet at the left edge, ayin at the right edge.
  EXPECT_GT(overlap(w, b, 0), 0.9);
  EXPECT_GT(overlap(w, a, w.size() - a.size()), 0.9);
  EXPECT_LT(overlap(w, a, 0), 0.9);
}

// On an output of twice the design size each way (a tablet's device pixels)
// a label's picture has twice its pixels each way, sharp instead of
// stretched, while it takes the same room: nothing around it moves. A label
// made after such a frame is drawn for it from the start.
TEST_F(LabelTest, OnTwiceThePixelsTextIsDrawnWithTwiceThePixels) {
  struct Case {
    const char* text;
    const char* font;
    float size;
    Size box;
    TextHAlignment hAlign;
  };
  const Case cases[] = {
      {"Play time", "Arial Rounded MT Bold", 33, Size(), TextHAlignment::Center},
      {"Very Large", "Arial Rounded MT Bold", 25, Size(80, 0), TextHAlignment::Center},
      {"Hi", "Arial", 20, Size(120, 60), TextHAlignment::Left},
  };
  auto twice = SdlRenderer::createSoftware(2048, 1536, Size(1024, 768));
  ASSERT_NE(twice, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    setTextPixelScale(1.0f);
    auto label = Label::create(c.text, c.font, c.size, c.box, c.hAlign);
    ASSERT_TRUE(label && label->texture());
    const Size layout = label->contentSize();
    const auto inkAtOne = inkByColumn(*label);
    EXPECT_EQ(inkAtOne.size(), static_cast<std::size_t>(layout.width));

    label->setPosition(512, 384);
    twice->beginFrame(kBlack);
    label->visit(*twice, AffineTransform::identity());
    twice->endFrame();
    ASSERT_TRUE(label->texture());
    EXPECT_EQ(label->contentSize(), layout);
    EXPECT_EQ(label->texture()->width(), static_cast<int>(std::lround(layout.width * 2)));
    EXPECT_EQ(label->texture()->height(), static_cast<int>(std::lround(layout.height * 2)));
    // Drawn in letters twice as large, not the small picture blown up: the
    // ink covers about four times the texels.
    const auto ink = inkByColumn(*label);
    const double ratio = static_cast<double>(std::accumulate(ink.begin(), ink.end(), 0L)) /
                         static_cast<double>(std::accumulate(inkAtOne.begin(), inkAtOne.end(), 0L));
    EXPECT_GT(ratio, 3.5);
    EXPECT_LT(ratio, 4.5);

    auto later = Label::create(c.text, c.font, c.size, c.box, c.hAlign);
    ASSERT_TRUE(later && later->texture());
    EXPECT_EQ(later->texture(), label->texture());
    EXPECT_EQ(later->contentSize(), layout);
  }
}

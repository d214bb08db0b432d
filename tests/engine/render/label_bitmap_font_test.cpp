// Bitmap-font labels read a text bitmap-font file and its page picture.
#include "engine/scene/label_bitmap_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

// A 32 x 16 page: glyph "1" is the red left half, "2" the green right half.
class LabelBitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("zeffolo_bitmap_font_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Image page{32, 16, {}};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) {
        // Pixels go in row by row, four bytes each: columns 0 to 15 are opaque red and 16 to 31
        // opaque green, matching the two glyph boxes in the font file.
        page.rgba.insert(page.rgba.end(), {static_cast<std::uint8_t>(x < 16 ? 255 : 0),
                                           static_cast<std::uint8_t>(x < 16 ? 0 : 255), 0, 255});
      }
    ASSERT_TRUE(page.savePng((dir_ / "digits_0.png").string()));
    // The stream is closed when SetUp returns, so the text is completely written before a test
    // body loads it.
    std::ofstream fnt(dir_ / "digits.fnt");
    // Ids 49 and 50 are the character codes of "1" and "2". The kerning applies to "1" followed by
    // "2" and not to the reverse order.
    fnt << "info face=\"Digits\" size=16 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 "
           "spacing=1,1\n"
           "common lineHeight=20 base=16 scaleW=32 scaleH=16 pages=1 packed=0\n"
           "page id=0 file=\"digits_0.png\"\n"
           "chars count=2\n"
           "char id=49 x=0 y=0 width=16 height=16 xoffset=0 yoffset=2 xadvance=18 page=0 chnl=15\n"
           "char id=50 x=16 y=0 width=16 height=16 xoffset=1 yoffset=2 xadvance=17 page=0 chnl=15\n"
           "kernings count=1\n"
           "kerning first=49 second=50 amount=-2\n";
    saved_ = Files::shared().searchPaths();
    Files::shared().setSearchPaths({dir_.string()});
  }
  void TearDown() override {
    // The search paths are shared by the whole process, so they are put back before the directory
    // they point at goes away.
    Files::shared().setSearchPaths(saved_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::vector<std::string> saved_;
};

}  // namespace

TEST_F(LabelBitmapFontTest, SizeFollowsAdvancesKerningAndLines) {
  auto label = LabelBitmapFont::create("12", "digits.fnt");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->font(), nullptr);
  // Advance 18, kerning -2 and advance 17 make 33 wide, and one line is 20 high.
  EXPECT_EQ(label->contentSize(), Size(18 - 2 + 17, 20));
  label->setString("1\n212");
  // The widest line sets the width: "212" is 17 + 18 - 2 + 17 = 50 against 18 for "1". Two lines
  // of 20 give the height.
  EXPECT_EQ(label->contentSize(), Size(17 + 18 - 2 + 17, 40));
  label->setString("");
  // An empty text does not keep the height of one line.
  EXPECT_EQ(label->contentSize(), Size(0, 0));
}

TEST_F(LabelBitmapFontTest, GlyphsAreDrawnFromThePage) {
  auto label = LabelBitmapFont::create("12", "digits.fnt");
  ASSERT_NE(label, nullptr);
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(50, 50);
  auto root = Node::create();
  root->addChild(label);
  Image image = drawTree(*root);
  // "1" spans x 50..66 and y 52..68 (two pixels below the 20-unit line top).
  EXPECT_COLOR(at(image, 58, 60), kRed);
  // "2": pen 18 - 2 kerning + 1 offset = 17, so x 67..83.
  EXPECT_COLOR(at(image, 75, 60), kGreen);
  // Still inside the line box, y 50..70, but past the glyph's end at 68, so the background shows.
  EXPECT_COLOR(at(image, 58, 69.5f), kBlack);
}

// The label itself is still created, so a caller gets an empty one and not null.
TEST_F(LabelBitmapFontTest, MissingFontLeavesAnEmptyLabelAndOneLogLine) {
  LogCapture logs;
  auto label = LabelBitmapFont::create("12", "nothere.fnt");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->contentSize(), Size(0, 0));
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST(BitmapFont, TextThatIsNotAFontIsRefused) {
  LogCapture logs;
  EXPECT_EQ(BitmapFont::parse("hello\nworld", "junk.fnt"), nullptr);
  // Must stop the test on failure, because the next line indexes the first entry.
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("junk.fnt"), std::string::npos);
}

// Runs without the fixture and so saves and restores the search paths itself. Both asset
// directories are listed so that the font file and its page picture can be found in either.
TEST(BitmapFont, ShippedFontHasTheDigitsAndLetters) {
  const auto saved = Files::shared().searchPaths();
  Files::shared().setSearchPaths({std::string(ZEFFOLO_SOURCE_DIR) + "/assets/game/fonts",
                                  std::string(ZEFFOLO_SOURCE_DIR) + "/assets/game/images"});
  LogCapture logs;
  auto label = LabelBitmapFont::create("20", "font.fnt");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->font(), nullptr);
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    EXPECT_NE(label->font()->glyph(static_cast<std::uint32_t>(c)), nullptr) << c;
  }
  EXPECT_GT(label->contentSize().width, 0.0f);
  ASSERT_NE(label->font()->page(0), nullptr);
  // A page can exist and still be a placeholder, so a check for null alone would not show that the
  // real picture was loaded.
  EXPECT_FALSE(label->font()->page(0)->isPlaceholder());
  EXPECT_TRUE(logs.lines.empty());
  Files::shared().setSearchPaths(saved);
}

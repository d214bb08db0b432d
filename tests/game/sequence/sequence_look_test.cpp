// The number and alphabet games as a child sees them: the strip clear of the
// sun and the moon on every screen shape, found symbols and object balloons
// in colours that show on every sky (contrast measured against the sky
// pictures themselves), a tap a panel button takes reaches nothing behind
// it, round buttons taking taps only on their discs with the sun winning
// where they meet, and the sun answering in the tap's own frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/texture.h"
#include "game/overlays/setting_panel.h"
#include "game/play/sequence/sequence_colours.h"
#include "sequence_fixture.h"

namespace zeffolo::testing {
namespace {

namespace fs = std::filesystem;

engine::TexturePtr readPicture(const fs::path& relative) {
  const fs::path path = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game" / relative;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return engine::Texture::fromEncoded(bytes.data(), bytes.size(), path.filename().string());
}

struct Pixel {
  std::uint8_t r, g, b, a;
};
Pixel at(const engine::Texture& t, int x, int y) {
  const std::size_t i = 4u * (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
                              static_cast<std::size_t>(x));
  const auto& p = t.pixels();
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// The mean colour of a sky picture over the rows around design height y
// (the picture covers the 768-unit screen from the top).
engine::Color3B skyAt(const engine::Texture& sky, float designY) {
  const int row = static_cast<int>(std::lround((768.0f - designY) * sky.height() / 768.0f));
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = std::max(0, row - 25); y < std::min(sky.height(), row + 25); ++y) {
    for (int x = 0; x < sky.width(); ++x) {
      const Pixel p = at(sky, x, y);
      r += p.r;
      g += p.g;
      b += p.b;
      ++n;
    }
  }
  auto c = [n](double v) { return static_cast<std::uint8_t>(std::lround(v / n)); };
  return {c(r), c(g), c(b)};
}

// The darkest opaque pixel of a picture: the rim or outline it is drawn with.
engine::Color3B darkest(const engine::Texture& t) {
  engine::Color3B best{255, 255, 255};
  double lowest = 2.0;
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      const Pixel p = at(t, x, y);
      if (p.a < 250) continue;
      const engine::Color3B c{p.r, p.g, p.b};
      if (relativeLuminance(c) < lowest) {
        lowest = relativeLuminance(c);
        best = c;
      }
    }
  }
  return best;
}

engine::Color3B times(engine::Color3B a, engine::Color3B b) {
  auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x * y / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Hue in degrees and saturation 0-1 of a colour.
std::pair<float, float> hueOf(float r, float g, float b) {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const float d = mx - mn;
  if (mx <= 0.0f || d <= 0.0f) return {0.0f, 0.0f};
  float h = 0.0f;
  if (mx == r) {
    h = std::fmod((g - b) / d + 6.0f, 6.0f);
  } else if (mx == g) {
    h = (b - r) / d + 2.0f;
  } else {
    h = (r - g) / d + 4.0f;
  }
  return {60.0f * h, d / mx};
}

float hueDistance(float a, float b) {
  const float d = std::fabs(std::fmod(a - b + 720.0f, 360.0f));
  return d > 180.0f ? 360.0f - d : d;
}

// The hues that make up at least `share` of a picture's strongly coloured
// opaque pixels, in 10-degree bins (bin centres).
std::vector<float> mainHues(const engine::Texture& t, float share) {
  std::array<int, 36> bins{};
  int n = 0;
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      const Pixel p = at(t, x, y);
      if (p.a < 250) continue;
      const auto [h, s] = hueOf(p.r, p.g, p.b);
      if (s < 0.45f || std::max({p.r, p.g, p.b}) < 120) continue;
      ++bins[static_cast<std::size_t>(h / 10.0f) % 36];
      ++n;
    }
  }
  std::vector<float> out;
  for (std::size_t i = 0; i < bins.size(); ++i) {
    if (n > 0 && bins[i] >= share * static_cast<float>(n)) out.push_back(10.0f * i + 5.0f);
  }
  return out;
}

constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};

struct Sky {
  const char* picture;
  bool dark;
};
constexpr Sky kSkies[] = {
    {"QZRD_BG1.png", false},        {"QZRD_BG2.png", true},        {"QZRD_BG3.png", false},
    {"IPHONE_QZRD_BG1.png", false}, {"IPHONE_QZRD_BG2.png", true}, {"IPHONE_QZRD_BG3.png", false},
};
// Where found symbols stand: the strip (numbers 610, letters 620) and the
// counted strip in the middle.
constexpr float kStripHeights[] = {610.0f, 620.0f, 384.0f};

TEST(SequenceColours, FoundSymbolsShowOnEverySkyOnBlackAndBesideTheUnfound) {
  auto font = readPicture("fonts/font_0.png");
  ASSERT_TRUE(font);
  const engine::Color3B rim = darkest(*font);
  for (const engine::Color3B c : foundSymbolColours()) {
    SCOPED_TRACE(::testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    // Found against not found (white), and against the high-contrast black.
    EXPECT_GE(contrastRatio(c, kWhite), 3.0);
    EXPECT_GE(contrastRatio(c, kBlack), 3.0);
    for (const Sky& s : kSkies) {
      auto sky = readPicture(fs::path("images") / s.picture);
      ASSERT_TRUE(sky) << s.picture;
      for (float y : kStripHeights) {
        const engine::Color3B behind = skyAt(*sky, y);
        // On a dark sky the colour itself must stand out; on a light one the
        // symbol's tinted dark rim draws its edge.
        const double fill = contrastRatio(c, behind);
        const double edge = std::max(fill, contrastRatio(times(c, rim), behind));
        EXPECT_GE(s.dark ? fill : edge, 3.0) << s.picture << " at y " << y;
      }
    }
  }
}

TEST(SequenceColours, ObjectBalloonsAreBrightOnEverySkyAndNeverThePicturesColour) {
  for (int b = 1; b <= 7; ++b) {
    SCOPED_TRACE(::testing::Message() << "balloon " << b);
    auto atlas = readPicture(fs::path("images") / (std::to_string(b) + "_atlas.png"));
    ASSERT_TRUE(atlas);
    // The balloon's body, the middle of its picture: a little see-through,
    // so it is seen mixed with the sky behind it.
    const Pixel mid = at(*atlas, 2 + 145, 2 + 187);
    auto over = [&mid](engine::Color3B sky) {
      auto mix = [&mid](std::uint8_t c, std::uint8_t s) {
        return static_cast<std::uint8_t>((c * mid.a + s * (255 - mid.a)) / 255);
      };
      return engine::Color3B{mix(mid.r, sky.r), mix(mid.g, sky.g), mix(mid.b, sky.b)};
    };
    // Untinted (its tint is white, as the game test below checks), on black
    // and on the night sky above the hills. On the light skies it reads by
    // its outline and body like every balloon of the game.
    EXPECT_GE(contrastRatio(over(kBlack), kBlack), 3.0);
    for (const Sky& s : kSkies) {
      if (!s.dark) continue;
      auto sky = readPicture(fs::path("images") / s.picture);
      for (float y : {300.0f, 384.0f, 500.0f, 600.0f, 700.0f}) {
        const engine::Color3B behind = skyAt(*sky, y);
        EXPECT_GE(contrastRatio(over(behind), behind), 3.0) << s.picture << " at y " << y;
      }
    }
    // The game's idea of the balloon's colour is the picture's.
    const auto [hue, saturation] = hueOf(mid.r, mid.g, mid.b);
    ASSERT_GT(saturation, 0.4f);
    EXPECT_LT(hueDistance(hue, objectBalloonHue(b)), 8.0f);
  }
  for (int p = 1; p <= 6; ++p) {
    SCOPED_TRACE(::testing::Message() << "picture " << p);
    auto picture = readPicture(fs::path("images") / ("QZRD_obj" + std::to_string(p) + ".png"));
    ASSERT_TRUE(picture);
    const std::vector<float> hues = mainHues(*picture, 0.12f);
    ASSERT_FALSE(hues.empty());
    for (int drawn = 1; drawn <= 7; ++drawn) {
      const int b = objectBalloonFor(drawn, p);
      for (float h : hues) {
        EXPECT_GE(hueDistance(objectBalloonHue(b), h), 20.0f)
            << "balloon " << b << " (drawn " << drawn << ") against hue " << h;
      }
    }
  }
}

TEST_F(SequenceGame, FoundSymbolsAndObjectBalloonsInPlayTakeThoseColours) {
  for (const Game g : {Game::Numbers, Game::Alphabet}) {
    SCOPED_TRACE(gameName(g));
    enter(g);
    playPastTheOpening();
    const auto palette = foundSymbolColours();
    for (int j = 1; j <= 8; ++j) {
      popSymbol(j);
      const engine::Color3B c = view_->stripLabel(j)->color();
      EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end()) << j;
      EXPECT_EQ(view_->stripLabel(j + 10)->color(), kWhite);
    }
    // A minute of object flights: each balloon in its own colour, carrying
    // a picture of another colour.
    int flights = 0;
    int last = -1;
    for (int i = 0; i < 60 * 60; ++i) {
      advanceFrames(1);
      const int b = view_->objectBalloonNumber();
      if (b < 1) continue;
      auto picture = view_->objectPicture(b);
      if (!picture || picture.get() == nullptr) continue;
      const std::string name = picture->texture()->name();
      const int p = name[8] - '0';  // "QZRD_objN.png"
      if (b * 10 + p != last) {
        ++flights;
        last = b * 10 + p;
        EXPECT_FALSE(balloonClashesWithPicture(b, p)) << b << " carries " << name;
        EXPECT_EQ(view_->objectBalloon(b)->color(), kWhite);
      }
    }
    EXPECT_GE(flights, 3);
  }
}

struct Shape {
  int w, h;
};
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.w << "x" << s.h;
}

class StripShapes : public SequenceGame, public ::testing::WithParamInterface<Shape> {};

TEST_P(StripShapes, TheStripEndsClearOfTheSunAndMoonAndTheSunStillSpeaks) {
  const Shape shape = GetParam();
  for (const Game g : {Game::Numbers, Game::Alphabet}) {
    SCOPED_TRACE(gameName(g));
    launch(shape.w, shape.h);
    Go_123_Manage = false;
    rebuild(g);
    const int n = view_->rules().symbols;
    float sunLeft = 1e9f;
    for (engine::Node* s : {static_cast<engine::Node*>(view_->sun()),
                            static_cast<engine::Node*>(view_->secondSun())})
      sunLeft = std::min(sunLeft, s->boundingBox().minX());
    const engine::Rect sun = view_->sun()->boundingBox();
    const engine::Rect moon = view_->secondSun()->boundingBox();
    for (int j = 1; j <= n; ++j) {
      const engine::Rect box = view_->stripLabel(j)->boundingBox();
      EXPECT_FALSE(box.intersects(sun)) << j;
      EXPECT_FALSE(box.intersects(moon)) << j;
      EXPECT_LT(box.maxX(), sunLeft) << j;
      // On the screen, in order, and never on top of the next one.
      EXPECT_GE(view_->convertToWorldSpace({box.minX(), 0}).x, 0.0f) << j;
      if (j < n) {
        EXPECT_LE(box.maxX(), view_->stripLabel(j + 1)->boundingBox().minX()) << j;
      }
    }
    // The sun, where it is, still answers a tap with its voice.
    const engine::Vec2 p = designPointOn(*view_->sun());
    const double t = now();
    tap(p.x, p.y);
    advance(0.3);
    const auto files = filesSince(t);
    EXPECT_TRUE(std::find(files.begin(), files.end(), "Sun tap 1.mp3") != files.end() ||
                std::find(files.begin(), files.end(), "Sun tap 2.mp3") != files.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, StripShapes,
                         ::testing::Values(Shape{2048, 1536}, Shape{1024, 768}, Shape{1280, 720},
                                           Shape{800, 480}, Shape{960, 640}, Shape{1136, 640},
                                           Shape{2208, 1242}, Shape{1920, 1080}));

TEST_F(SequenceGame, ATapAPanelButtonTakesReachesNoBalloonBehindIt) {
  enter(Game::Numbers);
  playPastTheOpening();
  auto panel = view_->settingPanel();
  ASSERT_NE(panel, nullptr);
  // A symbol balloon right under the toggle, and under the home button of
  // a row still sliding out (it does not take taps yet, but it is a button
  // on the screen).
  struct Case {
    const char* name;
    engine::MenuItemImage* button;
  };
  for (const Case& c : {Case{"toggle", panel->toggleButton()}, Case{"home, not yet answering",
                                                                    panel->item(SettingPanel::kHome)}}) {
    SCOPED_TRACE(c.name);
    const engine::Vec2 p = c.button->parent()->convertToWorldSpace(c.button->position());
    // The balloon's body (not its origin, under the body) centred on the button.
    ready(3, 7);
    engine::SkeletonNode* balloon = view_->slotBalloon(3);
    const engine::Vec2 local = view_->convertToNodeSpace(p);
    const engine::Rect body = balloon->boundingBox();
    balloon->setPosition(balloon->position().x + local.x - body.midX(),
                         balloon->position().y + local.y - body.midY());
    const Aside a = standAside({3});
    ASSERT_TRUE(view_->slotBalloon(3)->boundingBox().containsPoint(view_->convertToNodeSpace(p)));
    const int pops = view_->popCount();
    const double t = now();
    tap(p.x, p.y);
    comeBack(a);
    EXPECT_EQ(view_->popCount(), pops);
    EXPECT_FALSE(view_->isPopped(7));
    const auto files = filesSince(t);
    EXPECT_EQ(std::count(files.begin(), files.end(), "balloon tap.mp3"), 0);
    EXPECT_EQ(std::count(files.begin(), files.end(), "numberSnd7.mp3"), 0);
    // The toggle did open the panel (its row is the next case).
    advance(0.5);
  }
  EXPECT_TRUE(panel->isOpen());
  // The same balloon beside the buttons pops as ever.
  popSymbol(7);
  EXPECT_TRUE(view_->isPopped(7));
}

TEST_F(SequenceGame, RoundButtonsTakeTapsOnTheirDiscAndTheSunWinsWhereTheyMeet) {
  enter(Game::Numbers);
  playPastTheOpening();
  auto panel = view_->settingPanel();
  ASSERT_NE(panel, nullptr);
  auto* next = panel->nextButton();
  const engine::Rect box = next->boundingBox();
  struct Case {
    const char* name;
    engine::Vec2 at;
    bool leaves;      // NEXT fires
    bool sunSpeaks;
  };
  const Case cases[] = {
      // The corner of its square, outside its disc and off the sun: nothing.
      {"square's corner", {box.minX() + 4.0f, box.minY() + 4.0f}, false, false},
      // The sun's chin, inside the button's square: the sun.
      {"sun's chin", {960.0f, 548.0f}, false, true},
      // Inside both the button's disc and the sun's: the sun wins.
      {"where they meet", {965.0f, 535.0f}, false, true},
  };
  // The meeting point really is on both discs.
  const engine::Vec2 meet = next->parentToNodeTransform().apply(
      next->parent()->convertToNodeSpace({965.0f, 535.0f}));
  next->setRound(true);
  ASSERT_TRUE(next->hitsLocal(meet));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t = now();
    tap(c.at.x, c.at.y);
    advance(0.3);
    const auto files = filesSince(t);
    const bool spoke = std::find(files.begin(), files.end(), "Sun tap 1.mp3") != files.end() ||
                       std::find(files.begin(), files.end(), "Sun tap 2.mp3") != files.end();
    EXPECT_EQ(spoke, c.sunSpeaks);
    EXPECT_EQ(logged("NEXT"), c.leaves);
    EXPECT_FALSE(panel->navigationStarted());
    advance(3.0);  // the sun takes taps again
  }
  // The disc itself, off the sun, is the button.
  const engine::Vec2 centre(box.midX(), box.midY() - 20.0f);
  tap(centre.x, centre.y);
  EXPECT_TRUE(logged("NEXT"));
}

TEST_F(SequenceGame, TheSceneOwnRoundButtonsTakeTapsOnTheirDiscOnly) {
  enter(Game::Numbers);
  playPastTheOpening();
  // The settings button: its square's corner opens nothing, its disc does.
  {
    engine::Sprite* button = view_->settingsButton();
    const engine::Rect b = button->boundingBox();
    const engine::Vec2 corner = view_->convertToWorldSpace({b.minX() + 3.0f, b.minY() + 3.0f});
    tap(corner.x, corner.y);
    EXPECT_FALSE(isSettingScreenOpen);
  }
  completeTheGame();
  advance(4.5);
  ASSERT_TRUE(view_->completionShown());
  for (engine::Sprite* button : {view_->replayButton(), view_->homeButton()}) {
    const engine::Rect b = button->boundingBox();
    const engine::Vec2 corner = view_->convertToWorldSpace({b.maxX() - 3.0f, b.maxY() - 3.0f});
    const double t = now();
    tap(corner.x, corner.y);
    const auto files = filesSince(t);
    EXPECT_EQ(std::count(files.begin(), files.end(), "Tap Button.mp3"), 0);
    EXPECT_TRUE(view_->isTouchEnabled());
  }
  const engine::Vec2 centre = designPointOn(*view_->replayButton());
  tap(centre.x, centre.y);
  EXPECT_FALSE(view_->isTouchEnabled());  // on its way to a fresh game
}

TEST_F(SequenceGame, TheSunAnswersInTheFrameOfTheTap) {
  enter(Game::Numbers);
  playPastTheOpening();
  auto* sun = view_->sun();
  const float rest = sun->scaleX();
  const engine::Vec2 p = designPointOn(*sun);
  loop().queueTouchBegan(0, p);
  advanceFrames(1);
  // The tap's own frame: the sun is already squashed, its voice started.
  EXPECT_NE(sun->scaleX(), rest);
  EXPECT_GT(sun->scaleX(), sun->scaleY());
  loop().queueTouchEnded(0, p);
  advance(0.5);
  EXPECT_FLOAT_EQ(sun->scaleX(), rest);
  // A second tap while the sun's voice is locked still shows at once.
  loop().queueTouchBegan(0, p);
  advanceFrames(1);
  EXPECT_NE(sun->scaleX(), rest);
  loop().queueTouchEnded(0, p);
  advanceFrames(1);
}

}  // namespace
}  // namespace zeffolo::testing

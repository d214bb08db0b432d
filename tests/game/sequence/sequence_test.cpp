// The number and alphabet games as a child plays them: symbols handed out to
// balloons, pops that say their symbol and mark the strip, birds with praise
// or correction, the opening that always ends, the hit order, and the
// differences between the two games as one table.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "game/overlays/setting_panel.h"
#include "sequence_fixture.h"

namespace zeffolo::testing {
namespace {

// Exact match on the whole file name, so spacing and extension count. Together with isCorrection
// it lets the fifth-pop test pick the spoken verdict out of the other effects.
bool isPraise(const std::string& f) {
  return std::find(kAppreciationVocals.begin(), kAppreciationVocals.end(), f) !=
         kAppreciationVocals.end();
}
bool isCorrection(const std::string& f) {
  return f == "A AW NOT THAT 1 .mp3" || f == "LOOK AT THE BALLOON CAREFULLY .mp3" ||
         f == "THAT'S WRONG .mp3";
}
bool isBirdSound(const std::string& f) {
  return f == "Bird tap 1.mp3" || f == "Bird 2 tap 1.mp3" || f == "Bird 3 tap 1.mp3";
}

// What differs between the two games, as a player or a parent sees it.
struct Mode {
  Game game;
  int whichLevel;
  int symbols;
  // Tag of slots 6 to 8, which carry no symbol. Both values lie outside 1..symbols (100 is above
  // 20, -1 is below 1), so a plain balloon cannot be mistaken for one with a symbol.
  int plainTag;
  const char* first;  // text of symbol 1 and of the last one
  const char* last;
  float stripY;
  float stripX[3];  // of symbols 1, 10 and the last
  const char* startingVocal;
  float restY;          // slot balloons between flights
  float labelOffsetX;   // balloon label beside its bone
  // Index 0 is bird 1. Tests read these as entry kind - 1, and the two arrays differ in the
  // alphabet game: 2.5 s for all three birds from a symbol, 1.5, 2.0 and 1.5 s from a plain
  // balloon.
  float symbolBird[3];  // flight seconds of birds 1-3 from a symbol balloon
  float plainBird[3];   // ... and from a plain one
  bool birdsSing;
  bool fadedSunTakesTap;
  float cloudReturnX;
  float countDelay;
  float countStep;
  engine::Vec2 replay;
  engine::Vec2 home;
};

// The rows are filled by position, so a field added to or moved within Mode needs the same change
// in both rows. Neighbouring floats would otherwise swap without a compile error.
const Mode kModes[] = {
    {Game::Numbers,
     2,
     20,
     100,
     "1",
     "20",
     610,
     {42, 360, 960},
     "1. POP THE BALLOON WITH NUMBER.mp3",
     -600,
     8,
     {1.5f, 2.0f, 1.5f},
     {1.5f, 2.0f, 1.5f},
     false,
     true,
     1100,
     2.0f,
     0.55f,
     {432, 247},
     {592, 247}},
    {Game::Alphabet,
     3,
     26,
     -1,
     "A",
     "Z",
     620,
     {40, 382, 990},
     "2. POP THE BALLOON WITH THE ALPHABET.mp3",
     -700,
     15,
     {2.5f, 2.5f, 2.5f},
     {1.5f, 2.0f, 1.5f},
     true,
     false,
     1200,
     2.5f,
     0.4f,
     {405, 247},
     {577, 247}},
};

// Joins the shared game fixture to one Mode row, so each TEST_P below runs once per game and takes
// its expected values from GetParam().
class Differences : public SequenceGame, public ::testing::WithParamInterface<Mode> {};

// The result becomes part of the test's name, so it has to be unique per row and hold just
// letters, digits and underscores, as GoogleTest demands.
std::string modeName(const ::testing::TestParamInfo<Mode>& p) {
  return gameName(p.param.game);
}

TEST_P(Differences, ModeNumberStripAndStartingVocal) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  ASSERT_TRUE(view);
  EXPECT_EQ(Which_Level, m.whichLevel);
  EXPECT_EQ(view->rules().symbols, m.symbols);
  EXPECT_EQ(view->stripLabel(1)->string(), m.first);
  EXPECT_EQ(view->stripLabel(m.symbols)->string(), m.last);
  // One past the end (21 for numbers, 27 for the alphabet) must throw, which pins the strip's
  // length as well as its last text.
  EXPECT_THROW(view->stripLabel(m.symbols + 1), std::out_of_range);
  const int at[3] = {1, 10, m.symbols};
  for (int i = 0; i < 3; ++i) {
    engine::LabelBitmapFont* label = view->stripLabel(at[i]);
    // The strip starts where it always did; further on it is drawn together
    // so that it ends clear of the sun (StripClearOfTheSun tests that).
    if (i == 0) {
      EXPECT_EQ(label->position(), engine::Vec2(m.stripX[i], m.stripY)) << at[i];
    } else {
      EXPECT_FLOAT_EQ(label->position().y, m.stripY) << at[i];
      EXPECT_LE(label->position().x, m.stripX[i]) << at[i];
      EXPECT_FLOAT_EQ(view->rules().stripX(at[i]), m.stripX[i]) << at[i];
    }
    EXPECT_EQ(label->tag(), at[i]);
    EXPECT_FLOAT_EQ(label->scaleX(), 0.6f);
  }
  advance(0.6);
  // The window runs from half a frame before 0.5 s to two and a half frames after it, since a
  // delayed sound can start only on a frame step.
  EXPECT_NEAR(startOf(m.startingVocal) - entered_, 0.5 + kFrame, 1.5 * kFrame);
}

TEST_P(Differences, PlainBalloonsRestDepthAndLabelPlace) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  for (int k = 6; k <= 8; ++k) EXPECT_EQ(view->slotBalloon(k)->tag(), m.plainTag) << k;
  // Slot 1 rises after 1 s; when its first flight ends it waits at the rest depth.
  engine::SkeletonNode* b = view->slotBalloon(1);
  // The balloon begins below the launch line too, so the loop must first see it above zero.
  // Without this flag it would stop on the first frame, before any flight.
  bool rose = false;
  for (int i = 0; i < 60 * 30; ++i) {
    advanceFrames(1);
    if (b->position().y > 0) rose = true;
    if (rose && b->position().y <= SequenceScene::kLaunchLine) break;
  }
  ASSERT_TRUE(rose);
  EXPECT_FLOAT_EQ(b->position().y, m.restY);
  // The label rides on the bone, offset to the right and above.
  advanceFrames(1);
  const engine::Bone* bone = b->findBone("Balloon_1");
  ASSERT_NE(bone, nullptr);
  // (The label was placed before this frame's animation step moved the bone.)
  EXPECT_NEAR(view->slotLabel(1)->position().x, bone->worldX + m.labelOffsetX, 1.0f);
  EXPECT_NEAR(view->slotLabel(1)->position().y, bone->worldY + 180.0f, 1.0f);
}

TEST_P(Differences, BirdsFlightTimesAndSong) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  playPastTheOpening();
  // Fifth pops from symbol and plain balloons, until every kind of bird has
  // flown from both.
  std::set<std::pair<int, bool>> seen;
  // Four plain pops make the next one the fifth, which releases the bird. Even rounds take it from
  // a symbol and odd ones from a plain balloon; since the kind of bird varies, the loop runs until
  // all 3 x 2 pairs are seen, or gives up after 60 rounds.
  for (int round = 0; round < 60 && seen.size() < 6; ++round) {
    for (int i = 0; i < 4; ++i) popPlain();
    const bool fromSymbol = round % 2 == 0;
    // Holding shared pointers keeps the earlier birds alive, so a new bird cannot reuse an old
    // one's address and the comparison below reliably tells which kind was released.
    std::array<std::shared_ptr<engine::SkeletonNode>, 3> before;
    for (int kind = 1; kind <= 3; ++kind) before[kind - 1] = view->bird(kind);
    // Wraps round the symbol range: round 0 pops symbol 1, round 2 symbol 3, and in the number
    // game round 20 is back at 1.
    const double t = fromSymbol ? popSymbol(1 + round % m.symbols) : popPlain();
    int kind = 0;
    for (int k = 1; k <= 3; ++k) {
      if (view->bird(k) && view->bird(k) != before[k - 1]) kind = k;
    }
    ASSERT_NE(kind, 0) << "no bird on a fifth pop";
    const auto files = filesSince(t);
    const bool sang = std::any_of(files.begin(), files.end(), isBirdSound);
    EXPECT_EQ(sang, m.birdsSing);
    const float seconds = fromSymbol ? m.symbolBird[kind - 1] : m.plainBird[kind - 1];
    // A weak pointer, so that the test does not keep the bird alive itself; its expiry then shows
    // that the scene has let the bird go.
    std::weak_ptr<engine::SkeletonNode> bird = view->bird(kind);
    // Stops three frames before the flight is due to end, counting from the pop. The time popping
    // has already used is taken off, because the bird has been flying since t.
    advance(static_cast<double>(seconds) - 3 * kFrame - (now() - t));
    auto flying = bird.lock();
    ASSERT_TRUE(flying) << "bird " << kind << " left early";
    EXPECT_GT(flying->position().y, -700.0f);
    // The locked pointer owns the bird as well. It has to be dropped before the next advance, or
    // the weak pointer could not expire. Six frames from here is three past the due end.
    flying.reset();
    advance(6 * kFrame);
    EXPECT_TRUE(bird.expired()) << "bird " << kind << " still flying after " << seconds << " s";
    seen.insert({kind, fromSymbol});
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST_P(Differences, SunTapWhileTheSkyHasFadedIt) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  advance(10.5);  // the first sky step fades the sun out
  // Guards the premise: with a fully opaque sun the tap below would say nothing about how a faded
  // one behaves.
  ASSERT_LT(view->sun()->opacity(), 255);
  const engine::Vec2 p = designPointOn(*view->sun());
  const double t = now();
  tap(p.x, p.y);
  // The lock and the voice must agree. In the number game a faded sun still takes the tap and
  // speaks; in the alphabet game it does neither.
  EXPECT_EQ(view->sunTapLocked(), m.fadedSunTakesTap);
  const auto files = filesSince(t);
  const bool spoke = std::find(files.begin(), files.end(), "Sun tap 1.mp3") != files.end() ||
                     std::find(files.begin(), files.end(), "Sun tap 2.mp3") != files.end();
  EXPECT_EQ(spoke, m.fadedSunTakesTap);
}

TEST_P(Differences, CloudsJumpBackAfterEachCrossing) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  // Cloud 1 crosses from x 1022 to -200 in 20 s.
  advance(20.0 + 2 * kFrame);
  EXPECT_NEAR(view->cloud(1)->position().x, m.cloudReturnX, 5.0f);
  EXPECT_FLOAT_EQ(view->cloud(1)->position().y, 520.0f);
}

TEST_P(Differences, ThePanelsModeButtonsAndTheInvitationOnceComplete) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  auto panel = view->settingPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ((m.game == Game::Numbers ? SettingNumber : SettingAtoZ).lock(), panel);
  ASSERT_NE(panel->previousButton(), nullptr);
  ASSERT_NE(panel->nextButton(), nullptr);
  EXPECT_GT(panel->previousButton()->scaleX(), 0.0f);
  // The alphabet is the last mode: no next one.
  EXPECT_EQ(panel->nextButton()->scaleX() == 0.0f, m.game == Game::Alphabet);
  // Once the game is won, the way to the other sequence game pulses.
  engine::Node* invitation = m.game == Game::Numbers
                                 ? static_cast<engine::Node*>(panel->nextButton())
                                 : static_cast<engine::Node*>(panel->previousButton());
  auto scale = [&] { return invitation->scaleX(); };
  // The button must be at rest before the win, otherwise the pulse measured later could have been
  // there from the start.
  EXPECT_TRUE(rangeOver(1.0, scale).still());
  completeTheGame();
  // Three quarters of a second falls inside a pulse; at a whole second the scale would be back at
  // 1 and the check could fail.
  advance(0.75);
  EXPECT_GT(invitation->scaleX(), 1.0f);
  // Up to 1.1 and back to 1 each second.
  const auto pulse = rangeOver(2.0, scale);
  EXPECT_NEAR(pulse.low, 1.0f, 0.01f);
  EXPECT_NEAR(pulse.high, 1.1f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(BothGames, Differences, ::testing::ValuesIn(kModes), modeName);

// ---------------------------------------------------------------- symbols

class Symbols : public SequenceGame, public ::testing::WithParamInterface<Mode> {};

TEST_P(Symbols, TheOpeningBatchGivesFiveDifferentSymbols) {
  const Mode& m = GetParam();
  enter(m.game);
  for (std::uint32_t seed : {1u, 2u, 3u, 7u, 42u, 1234u}) {
    SCOPED_TRACE(seed);
    // The seed has to be set before the rebuild, because the opening symbols are drawn while the
    // scene is being built. Seeding afterwards would leave this batch to the earlier state.
    engine::Random::shared().seed(seed);
    auto view = rebuild(m.game);
    std::set<int> symbols;
    for (int k = 1; k <= SequenceScene::kSymbolSlots; ++k) {
      const int tag = view->slotBalloon(k)->tag();
      EXPECT_GE(tag, 1);
      EXPECT_LE(tag, m.symbols);
      // Balloon label and tag must name the same symbol. The strip supplies the text for a tag,
      // for example tag 3 gives "3" in one game and "C" in the other.
      EXPECT_EQ(view->slotLabel(k)->string(), view->stripLabel(tag)->string());
      EXPECT_TRUE(view->slotLabel(k)->isVisible());
      symbols.insert(tag);
    }
    // A set drops duplicates, so five entries from five slots means that no two balloons share a
    // symbol.
    EXPECT_EQ(symbols.size(), 5u);
    for (int k = 6; k <= 8; ++k) EXPECT_EQ(view->slotBalloon(k)->tag(), m.plainTag);
    EXPECT_EQ(view->phase(), 1);
  }
}

TEST_P(Symbols, ASymbolPoppedWhileLastDrawnIsNeverDrawnAgainAnotherComesBack) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  playPastTheOpening();
  // Read before the pop, since the exclusion depends on which symbol was the last drawn at that
  // moment.
  const int gone = view->lastDrawn();
  popSymbol(gone);
  EXPECT_TRUE(view->isExcluded(gone));
  const int back = gone == 1 ? 2 : 1;
  // If this symbol had become the last drawn, popping it would exclude it too, and the half of the
  // test that waits for its return could not succeed.
  ASSERT_NE(back, view->lastDrawn());
  popSymbol(back);
  EXPECT_TRUE(view->isPopped(back));
  EXPECT_FALSE(view->isExcluded(back));
  // What a balloon carries is the symbol it has when it rises.
  auto waiting = [&](int k) {
    return view->slotBalloon(k)->position().y <= SequenceScene::kLaunchLine;
  };
  // Slots count from 1, so the array has one element more than there are slots and index 0 stays
  // unused.
  std::array<bool, SequenceScene::kSymbolSlots + 1> wasWaiting{};
  for (int k = 1; k <= SequenceScene::kSymbolSlots; ++k) wasWaiting[k] = waiting(k);
  bool backSeen = false;
  // 5400 frames, a minute and a half at 60 a second, give the slots many flights, so the returning
  // symbol has ample chances to be drawn.
  for (int i = 0; i < 60 * 90; ++i) {
    advanceFrames(1);
    ASSERT_NE(view->lastDrawn(), gone);
    for (int k = 1; k <= SequenceScene::kSymbolSlots; ++k) {
      // Waiting in the last frame but not in this one means the balloon has just risen. Tags are
      // checked at that moment because a balloon may still carry an old symbol in flight or while
      // it waits.
      if (wasWaiting[k] && !waiting(k)) {
        ASSERT_NE(view->slotBalloon(k)->tag(), gone);
        backSeen = backSeen || view->slotBalloon(k)->tag() == back;
      }
      wasWaiting[k] = waiting(k);
    }
  }
  EXPECT_TRUE(backSeen);
}

TEST_P(Symbols, FifthPopsReleaseABirdAndPraiseOrCorrectNeverPieces) {
  const Mode& m = GetParam();
  auto view = enter(m.game);
  playPastTheOpening();
  // Each turn makes exactly five pops, four here and the deciding one below, so the counter is
  // back at a multiple of five when the next turn starts.
  for (bool fifthIsSymbol : {true, false, true, false}) {
    SCOPED_TRACE(fifthIsSymbol ? "symbol" : "plain");
    for (int i = 0; i < 4; ++i) {
      auto before = view->balloonParticles();
      // Pops 1 and 3 take symbol 3 and pops 2 and 4 a plain balloon. Symbol 3 is popped again and
      // again, so a symbol already marked on the strip still gives pieces and still counts.
      i % 2 ? popPlain() : popSymbol(3);
      EXPECT_NE(view->balloonParticles(), before) << "pieces on pop " << i + 1;
    }
    auto pieces = view->balloonParticles();
    std::array<std::shared_ptr<engine::SkeletonNode>, 3> birds;
    for (int k = 1; k <= 3; ++k) birds[k - 1] = view->bird(k);
    const double t = fifthIsSymbol ? popSymbol(4) : popPlain();
    EXPECT_EQ(view->popCount() % 5, 0);
    EXPECT_EQ(view->balloonParticles(), pieces) << "pieces with the bird";
    int newBirds = 0;
    // Adds 1 for each bird that exists and is not the one held before the pop. A bird left over
    // from an earlier turn is the same object and adds nothing.
    for (int k = 1; k <= 3; ++k) newBirds += view->bird(k) && view->bird(k) != birds[k - 1];
    EXPECT_EQ(newBirds, 1);
    // The verdict follows the pop by 0.1 s, so the list of effects is read only after that has
    // passed.
    advance(0.2);
    std::string vocal;
    double vocalAt = -1;
    for (const auto& e : effectsSince(t)) {
      if (isPraise(e.file) || isCorrection(e.file)) {
        vocal = e.file;
        vocalAt = e.startedAt;
      }
    }
    ASSERT_FALSE(vocal.empty());
    EXPECT_EQ(isPraise(vocal), fifthIsSymbol) << vocal;
    EXPECT_NEAR(vocalAt - t, 0.1 + kFrame, 1.5 * kFrame);
  }
}

TEST_F(SequenceGame, TheObjectBalloonCountsForNoBird) {
  auto view = enter(Game::Numbers);
  playPastTheOpening();
  // Brings the count to 4, so that one more counted pop would be the fifth. This is the point
  // where a wrongly counted object balloon would show.
  for (int i = 0; i < 4; ++i) popPlain();
  const int c = view->objectBalloonNumber();
  engine::SkeletonNode* object = view->objectBalloon(c);
  object->setScale(Size_Ballon);
  object->setPosition(kSpot);
  // In these lists 0 stands for the object balloon. The other balloons are moved out of the way so
  // that the tap can reach no other, and comeBack undoes it.
  const Aside a = standAside({0});
  const engine::Vec2 p = designPointOn(*object);
  const double t = now();
  tap(p.x, p.y);
  comeBack(a);
  EXPECT_EQ(filesSince(t),
            (std::vector<std::string>{"balloon tap.mp3", withNumber("objSnd%d.mp3", c)}));
  EXPECT_EQ(view->popCount(), 4);
  EXPECT_EQ(object->scaleX(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(BothGames, Symbols, ::testing::ValuesIn(kModes), modeName);

// ---------------------------------------------------------------- voices

struct VoiceCase {
  Game game;
  int symbol;
  // Pop and strip have separate fields because the number 8 uses a different recording for each:
  // .m4a on a pop, .mp3 on the strip.
  const char* onPop;
  const char* onStrip;
};

class Voices : public SequenceGame, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(Voices, APopAndAStripTapSayTheSymbol) {
  const VoiceCase& c = GetParam();
  auto view = enter(c.game);
  const double popped = popSymbol(c.symbol);
  EXPECT_EQ(filesSince(popped), (std::vector<std::string>{"balloon tap.mp3", c.onPop}));
  // Keep the pop's voice id now; the strip tap starts a voice of its own, and the last check needs
  // the end time of this one.
  const unsigned popVoice = view->numberVoice();
  EXPECT_TRUE(view->isPopped(c.symbol));
  EXPECT_NE(view->stripLabel(c.symbol)->color(), engine::colors::kWhite);
  // Moves the clock on, so that the sounds of the pop are not counted among those since the strip
  // tap.
  advanceFrames(1);
  const double tapped = now();
  tapStrip(c.symbol);
  // The last labels stand in front of the sun, which may answer too.
  auto said = filesSince(tapped);
  std::erase_if(said, [](const std::string& f) { return f.rfind("Sun tap", 0) == 0; });
  EXPECT_EQ(said, std::vector<std::string>{c.onStrip});
  // The strip's voice cuts the pop's.
  EXPECT_LE(audio().effect(popVoice)->endsAt(), startOf(c.onStrip, tapped));
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, Voices,
    ::testing::Values(VoiceCase{Game::Numbers, 8, "numberSnd8.m4a", "numberSnd8.mp3"},
                      VoiceCase{Game::Numbers, 7, "numberSnd7.mp3", "numberSnd7.mp3"},
                      VoiceCase{Game::Numbers, 20, "numberSnd20.mp3", "numberSnd20.mp3"},
                      VoiceCase{Game::Alphabet, 1, "alphaSnd1.mp3", "alphaSnd1.mp3"},
                      VoiceCase{Game::Alphabet, 8, "alphaSnd8.mp3", "alphaSnd8.mp3"},
                      VoiceCase{Game::Alphabet, 26, "alphaSnd26.mp3", "alphaSnd26.mp3"}),
    [](const ::testing::TestParamInfo<VoiceCase>& p) {
      return std::string(gameName(p.param.game)) + "_" + std::to_string(p.param.symbol);
    });

TEST_F(SequenceGame, APopOverTheStripSaysOnlyTheBalloonsNumber) {
  auto view = enter(Game::Numbers);
  // Balloon "7" brought over strip label "12".
  ready(3, 7);
  engine::SkeletonNode* b = view->slotBalloon(3);
  const engine::Vec2 target = designPointOn(*view->stripLabel(12));
  const engine::Vec2 centre = designPointOn(*b);
  // Shifting by the difference puts the balloon's tappable point exactly on the label's, whatever
  // offset the skeleton has from its position.
  b->setPosition(b->position() + (target - centre));
  ASSERT_TRUE(b->boundingBox().containsPoint(target));
  const Aside a = standAside({3});
  const double t = now();
  tap(target.x, target.y);
  comeBack(a);
  // The exact list matters: had the strip answered the same tap, numberSnd12.mp3 would be in it as
  // well.
  EXPECT_EQ(filesSince(t), (std::vector<std::string>{"balloon tap.mp3", "numberSnd7.mp3"}));
}

// ---------------------------------------------------------------- hit order

struct HitCase {
  const char* name;
  std::vector<int> covering;  // slots 1-8, 0 for the object balloon
  int pops;
};

class HitOrder : public SequenceGame, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitOrder, TheFirstInOrderPopsAndOnlyIt) {
  const HitCase& c = GetParam();
  auto view = enter(Game::Numbers);
  playPastTheOpening();
  advance(0.5);  // balloon 1's first flight has ended: nothing restores its scale now
  const int object = view->objectBalloonNumber();
  for (int k : c.covering) {
    if (k == 0) {
      view->objectBalloon(object)->setScale(Size_Ballon);
      view->objectBalloon(object)->setPosition(kSpot);
    } else {
      // Slots 1 to 5 get their own number as symbol, and 6 to 8 the number game's plain tag of
      // 100.
      ready(k, k <= 5 ? k : 100);
    }
  }
  std::vector<engine::Node*> nodes;
  for (int k : c.covering)
    nodes.push_back(k == 0 ? view->objectBalloon(object) : view->slotBalloon(k));
  // The balloons may overlap just partly. Without a point shared by all of them the tap would not
  // test the order, so the test stops here.
  const auto p = commonPoint(nodes);
  ASSERT_TRUE(p);
  const Aside a = standAside(c.covering);
  tap(p->x, p->y);
  comeBack(a);
  // A popped balloon has scale 0. Checking all the covering ones shows both that the right one
  // popped and that the tap went no further.
  for (int k : c.covering) {
    engine::Node* n = k == 0 ? view->objectBalloon(object) : view->slotBalloon(k);
    EXPECT_EQ(n->scaleX() == 0.0f, k == c.pops) << k;
  }
}

// The order inside a covering list has no meaning. Taken together the cases place the object
// balloon after slot 1 and before slots 3 and 8, and a lower slot before a higher one.
INSTANTIATE_TEST_SUITE_P(Overlaps, HitOrder,
                         ::testing::Values(HitCase{"slot1_over_object", {1, 0}, 1},
                                           HitCase{"object_over_slot3", {0, 3}, 0},
                                           HitCase{"object_over_slot8", {8, 0}, 0},
                                           HitCase{"slot2_over_slot5", {5, 2}, 2},
                                           HitCase{"slot6_over_slot7", {7, 6}, 6}),
                         [](const ::testing::TestParamInfo<HitCase>& p) {
                           return std::string(p.param.name);
                         });

// ---------------------------------------------------------------- opening

struct OpeningCase {
  Game game;
  int speed;  // stored step: 2 Fast ... 5 Very Slow
};

class Opening : public SequenceGame, public ::testing::WithParamInterface<OpeningCase> {};

// The opening batch ends when balloon 1 has flown once, however fast: at
// Fast speed a flight can cross the top between two frames.
TEST_P(Opening, EndsAfterBalloonOnesFirstFlightAtEverySpeed) {
  const OpeningCase& c = GetParam();
  enter(c.game, false, c.speed);
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    // Seed first, then rebuild, so that each scene's random choices follow from its seed and a
    // failure can be repeated.
    engine::Random::shared().seed(seed);
    ASSERT_TRUE(rebuild(c.game));
    // Slot 1 waits 1 s, then flies for at most Speed_Ballon seconds.
    advance(1.0 + static_cast<double>(Speed_Ballon) + 0.2);
    EXPECT_EQ(view_->phase(), 2);
    // ... and from then on numbers reach every symbol slot again.
    std::set<int> handedOut;
    // The opening batch holds five different symbols. More than five tags over these 1200 frames
    // therefore proves that new ones were handed out after it ended.
    for (int i = 0; i < 60 * 20; ++i) {
      advanceFrames(1);
      for (int k = 1; k <= SequenceScene::kSymbolSlots; ++k)
        handedOut.insert(view_->slotBalloon(k)->tag());
    }
    EXPECT_GT(handedOut.size(), 5u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, Opening,
    ::testing::Values(OpeningCase{Game::Numbers, 2}, OpeningCase{Game::Numbers, 5},
                      OpeningCase{Game::Alphabet, 2}, OpeningCase{Game::Alphabet, 5}),
    [](const ::testing::TestParamInfo<OpeningCase>& p) {
      return std::string(gameName(p.param.game)) + (p.param.speed == 2 ? "_fast" : "_very_slow");
    });

// A flight so fast that no frame sees balloon 1 near the top still ends the
// opening, once balloon 1 is seen waiting again.
TEST_P(Opening, EndsWhenBalloonOneIsBackBelowWithoutBeingSeenAtTheTop) {
  auto view = enter(GetParam().game, false, GetParam().speed);
  ASSERT_EQ(view->phase(), 1);
  engine::SkeletonNode* one = view->slotBalloon(1);
  one->stopAllActions();  // the test flies it
  // Rising positions stand in for a flight, and none of them ends the opening, not even 780. Only
  // the return to the rest depth after having been up does.
  for (float y : {-300.0f, 200.0f, 780.0f}) {
    one->setPosition(one->position().x, y);
    advanceFrames(1);
    EXPECT_EQ(view->phase(), 1) << y;
  }
  one->setPosition(one->position().x, view->rules().restY);
  advanceFrames(1);
  EXPECT_EQ(view->phase(), 2);
}

TEST_F(SequenceGame, WithTheHintNothingFliesUntilTheCountdownHasRun) {
  auto view = enter(Game::Numbers, true);
  ASSERT_NE(view->hintBalloon(), nullptr);
  EXPECT_NE(hintNumber.lock(), nullptr);
  advance(3.0);
  EXPECT_FALSE(view->balloonsActive());
  // Still at the number game's rest depth: slot 1 would have risen after 1 s, so three seconds
  // without movement shows that the hint holds it back.
  EXPECT_FLOAT_EQ(view->slotBalloon(1)->position().y, -600.0f);
  tap(650, 343);
  // The tap on the hint clears the flag at once, while the balloons start only when the countdown
  // is through.
  EXPECT_FALSE(Go_123_Manage);
  advance(3.8);
  EXPECT_TRUE(view->balloonsActive());
  EXPECT_NE(startOf("GO.mp3"), -1.0);
}

TEST_F(SequenceGame, ASceneBuiltWithoutTheHintIgnoresTheHintSpot) {
  auto view = enter(Game::Alphabet, false);
  ASSERT_EQ(view->hintBalloon(), nullptr);
  Go_123_Manage = true;  // as if a level screen had asked for it meanwhile
  const double t = now();
  tap(650, 343);
  advance(1.0);
  EXPECT_EQ(view->countdownLabel(), nullptr);
  const auto files = filesSince(t);
  EXPECT_EQ(std::count(files.begin(), files.end(), "3.mp3"), 0);
  // The flag must survive the tap: a scene with no hint balloon neither starts a countdown nor
  // uses up the request.
  EXPECT_TRUE(Go_123_Manage);
}

TEST_F(SequenceGame, OnAWidePhoneTheSceneSitsRightOfTheInset) {
  launch(1136, 640);
  ASSERT_TRUE(isIphone5);
  Go_123_Manage = false;
  auto view = rebuild(Game::Alphabet);
  EXPECT_EQ(view->position(), engine::Vec2(44, 0));
  EXPECT_EQ(view->background(1)->texture()->name(), "IPHONE_QZRD_BG1.png");
  EXPECT_EQ(view->settingsButton()->position(), engine::Vec2(111, 714));
  EXPECT_EQ(view->sun()->position(), engine::Vec2(997, 596));
  for (int k = 1; k <= SequenceScene::kSlots; ++k) {
    EXPECT_GE(view->slotBalloon(k)->position().x, 100.0f);
    EXPECT_LE(view->slotBalloon(k)->position().x, 650.0f);
    EXPECT_GE(view->objectBalloon(k)->position().x, 56.0f);
    EXPECT_LE(view->objectBalloon(k)->position().x, 456.0f);
  }
  // The completion buttons take touches where they are drawn.
  completeTheGame();
  // Four seconds in, the final count is still running: it starts after 2.5 s and takes 26 steps of
  // 0.4 s, about 12.9 s in all. That is why the letter voices are filtered out below.
  advance(4.0);
  const double t = now();
  // The replay button sits at x 405 in the layer, which is itself shifted by 44, so on the screen
  // it is at 449. A tap at 405 would ignore the shift.
  tap(405 + 44, 247);
  auto files = filesSince(t);
  std::erase_if(files, [](const std::string& f) { return f.rfind("alphaSnd", 0) == 0; });
  EXPECT_EQ(files, std::vector<std::string>{"Tap Button.mp3"});
  // The first tap switches the layer's touches off, so a second one cannot start another scene
  // change.
  EXPECT_FALSE(view->isTouchEnabled());
}

TEST_F(SequenceGame, HighContrastHidesTheSuns) {
  launch();
  // Stored before the scene is created, so that the scene is built with high contrast already
  // chosen.
  settings::store(keys::Contrast, 2);
  Go_123_Manage = false;
  director().replaceScene(NumberView::scene());
  advanceFrames(2);
  auto view = runningLayer<SequenceScene>();
  EXPECT_EQ(view->sun()->scaleX(), 0.0f);
  EXPECT_EQ(view->secondSun()->scaleX(), 0.0f);
  EXPECT_EQ(view->contrastLayer()->opacity(), 255);
}

}  // namespace
}  // namespace zeffolo::testing

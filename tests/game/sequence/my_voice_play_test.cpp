// The parent's own voice in the number and alphabet games: a recorded symbol
// plays the parent's file on a pop, on a strip tap and in the count at the
// end; an unrecorded one plays the voice it always did. The recording is
// read ahead with the game's own voices, so its first play opens no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/voice/voice_clip.h"
#include "game/core/my_voice.h"
#include "sequence_fixture.h"

namespace fs = std::filesystem;

namespace zeffolo::testing {
namespace {

class MyVoicePlay : public SequenceGame {
 protected:
  // A 0.4 s take of `stem`, put where the game keeps them before it starts.
  std::string recordBeforeLaunch(const std::string& stem) {
    engine::VoiceClip clip;
    clip.samples.assign(17640, 0.25f);
    const TakeWritten w = MyVoice::writeTake((dataFolder() / "my-voice").string(), stem, 0,
                                             engine::encodeWav16(clip));
    EXPECT_TRUE(w.ok) << w.why;
    return w.path;
  }
};

TEST_F(MyVoicePlay, ARecordedNumberIsTheParentsOnAPopTheStripAndTheCount) {
  const std::string three = recordBeforeLaunch("numberSnd3");
  enter(Game::Numbers);
  double t = now();
  popSymbol(3);
  EXPECT_EQ(filesSince(t), (std::vector<std::string>{"balloon tap.mp3", three}));
  t = now();
  popSymbol(4);
  EXPECT_EQ(filesSince(t), (std::vector<std::string>{"balloon tap.mp3", "numberSnd4.mp3"}));
  advance(1.0);
  t = now();
  tapStrip(3);
  EXPECT_EQ(filesSince(t), (std::vector<std::string>{three}));

  for (int j = 1; j <= 20; ++j) {
    if (j != 3 && j != 4) popSymbol(j);
  }
  const double last = now();
  advance(2.0 + 0.55 * 20 + 1.5);
  std::vector<std::string> counted;
  for (const auto& e : effectsSince(last)) {
    if (e.file.find("numberSnd") != std::string::npos) counted.push_back(e.file);
  }
  ASSERT_EQ(counted.size(), 20u);
  for (int j = 1; j <= 20; ++j) {
    EXPECT_EQ(counted[static_cast<std::size_t>(j - 1)],
              j == 3 ? three : "numberSnd" + std::to_string(j) + ".mp3");
  }
}

TEST_F(MyVoicePlay, ARecordedLetterIsTheParentsAndTheSwitchTurnsItOff) {
  const std::string a = recordBeforeLaunch("alphaSnd1");
  enter(Game::Alphabet);
  double t = now();
  popSymbol(1);
  EXPECT_EQ(filesSince(t).back(), a);
  t = now();
  popSymbol(2);
  EXPECT_EQ(filesSince(t).back(), "alphaSnd2.mp3");
  setUseMyVoice(false);
  t = now();
  popSymbol(1);
  EXPECT_EQ(filesSince(t).back(), "alphaSnd1.mp3");
}

TEST_F(MyVoicePlay, TheRecordingIsReadAheadSoItsFirstPlayOpensNoFile) {
  const std::string three = recordBeforeLaunch("numberSnd3");
  enter(Game::Numbers);
  audio().waitForPreparedEffects();
  // Gone from the disk now: a play that had to open it would fail.
  fs::remove(three);
  const double t = now();
  popSymbol(3);
  const auto played = effectsSince(t);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].file, three);
  EXPECT_NE(played[1].id, 0u);
  EXPECT_NEAR(played[1].length, 0.4, 0.001);
}

}  // namespace
}  // namespace zeffolo::testing

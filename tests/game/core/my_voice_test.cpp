// A parent's recordings on disk: kept in the data folder only, a new take
// replacing the old one only once it is whole, a failed save (a full disk,
// a folder the game may not write) saying so and losing nothing, the switch
// "Use my voice" stored, and "Delete my recordings" taking them all.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "engine/voice/voice_clip.h"
#include "game/core/my_voice.h"
#include "game/core/settings.h"
#include "support/game_harness.h"
#include "support/log_capture.h"

namespace fs = std::filesystem;

namespace zeffolo::testing {
namespace {

std::vector<std::uint8_t> tone(float level) {
  engine::VoiceClip clip;
  for (int i = 0; i < 4410; ++i)
    clip.samples.push_back(level * static_cast<float>((i % 40) < 20 ? 1 : -1));
  return engine::encodeWav16(clip);
}

std::vector<std::uint8_t> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> filesUnder(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (e.is_regular_file()) names.insert(fs::relative(e.path(), dir).string());
  }
  return names;
}

class MyVoiceStore : public testing_support::GameHarness {
 protected:
  void TearDown() override {
    MyVoice::setFileWriterForTests({});
    GameHarness::TearDown();
  }
  // Records `stem` as the recording screen does: written on the side, then used.
  TakeWritten keep(const std::string& stem, float level = 0.5f) {
    auto& mine = MyVoice::shared();
    const int generation = mine.generationOf(stem);
    TakeWritten w = MyVoice::writeTake(mine.folder(), stem, generation, tone(level));
    if (w.ok) mine.adopt(stem, generation + 1, w.path);
    return w;
  }
};

TEST_F(MyVoiceStore, ATakeLivesInTheDataFolderAndIsThereAfterARestart) {
  launch();
  const std::set<std::string> before = filesUnder(dataFolder());
  ASSERT_TRUE(keep("numberSnd3").ok);
  EXPECT_EQ(fs::path(MyVoice::shared().folder()), dataFolder() / "my-voice");
  std::set<std::string> added;
  for (const auto& f : filesUnder(dataFolder())) {
    if (!before.count(f)) added.insert(f);
  }
  EXPECT_EQ(added, (std::set<std::string>{"my-voice/numberSnd3.g1.wav"}));
  EXPECT_EQ(MyVoice::shared().recordingFor("numberSnd3.mp3"),
            (dataFolder() / "my-voice" / "numberSnd3.g1.wav").string());
  EXPECT_EQ(MyVoice::shared().recordingFor("numberSnd4.mp3"), "");

  relaunch();
  EXPECT_TRUE(MyVoice::shared().isRecorded("numberSnd3"));
  EXPECT_FALSE(MyVoice::shared().isRecorded("numberSnd4"));
  EXPECT_EQ(MyVoice::shared().recordedCount(), 1);
}

TEST_F(MyVoiceStore, ANewTakeReplacesTheOldOneWhichGoesAtTheNextStart) {
  launch();
  ASSERT_TRUE(keep("alphaSnd1", 0.2f).ok);
  ASSERT_TRUE(keep("alphaSnd1", 0.4f).ok);
  const fs::path second = dataFolder() / "my-voice" / "alphaSnd1.g2.wav";
  EXPECT_EQ(MyVoice::shared().recordingFor("alphaSnd1.mp3"), second.string());
  // The first stays while a sound of it may still be playing ...
  EXPECT_TRUE(fs::exists(dataFolder() / "my-voice" / "alphaSnd1.g1.wav"));
  relaunch();
  // ... and is gone once the game starts again; the second is the one used.
  EXPECT_EQ(filesUnder(dataFolder() / "my-voice"), (std::set<std::string>{"alphaSnd1.g2.wav"}));
  EXPECT_EQ(bytesOf(second), tone(0.4f));
}

TEST_F(MyVoiceStore, WhatACrashLeftBehindIsClearedAndOtherFilesAreLeftAlone) {
  const fs::path dir = dataFolder() / "my-voice";
  fs::create_directories(dir);
  std::ofstream(dir / ".numberSnd5.g1.wav.tmp") << "half a take";
  std::ofstream(dir / "numberSnd21.g1.wav") << "not a voice of the game";
  std::ofstream(dir / "notes.txt") << "a parent's own file";
  launch();
  EXPECT_EQ(MyVoice::shared().recordedCount(), 0);
  EXPECT_EQ(filesUnder(dir), (std::set<std::string>{"notes.txt", "numberSnd21.g1.wav"}));
}

struct FailedSave {
  const char* name;
  int error;
  const char* says;
};

class MyVoiceFailedSave : public MyVoiceStore, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(MyVoiceFailedSave, SaysWhyAndTheEarlierTakeStaysInUse) {
  const FailedSave& c = GetParam();
  launch();
  ASSERT_TRUE(keep("numberSnd3", 0.3f).ok);
  const std::string earlier = MyVoice::shared().recordingFor("numberSnd3.mp3");

  // The writer gets half the take out, then fails as the disk would.
  MyVoice::setFileWriterForTests([&](const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size() / 2));
    return c.error;
  });
  testing_support::LogCapture log;
  const TakeWritten w = keep("numberSnd3", 0.6f);
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.why.find(c.says), std::string::npos) << w.why;
  EXPECT_NE(w.why.find("Your earlier recordings are kept."), std::string::npos) << w.why;
  EXPECT_EQ(log.count("My voice: cannot write"), 1) << log.all();
  // Nothing half-written is left, and the earlier take plays on, now and
  // after a restart.
  EXPECT_EQ(MyVoice::shared().recordingFor("numberSnd3.mp3"), earlier);
  EXPECT_EQ(filesUnder(dataFolder() / "my-voice"), (std::set<std::string>{"numberSnd3.g1.wav"}));
  MyVoice::setFileWriterForTests({});
  relaunch();
  EXPECT_EQ(MyVoice::shared().recordingFor("numberSnd3.mp3"), earlier);
  EXPECT_EQ(bytesOf(earlier), tone(0.3f));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, MyVoiceFailedSave,
    ::testing::Values(FailedSave{"full_disk", ENOSPC, "the disk is full"},
                      FailedSave{"over_quota", EDQUOT, "the disk is full"},
                      FailedSave{"read_only", EROFS, "may not write to its data folder"},
                      FailedSave{"refused", EACCES, "may not write to its data folder"},
                      FailedSave{"input_output", EIO, "Input/output error"}),
    [](const ::testing::TestParamInfo<FailedSave>& p) { return p.param.name; });

TEST_F(MyVoiceStore, TheSwitchIsOnUntilTurnedOffAndIsStoredUnderItsOwnKey) {
  launch();
  ASSERT_TRUE(keep("numberSnd3").ok);
  EXPECT_TRUE(useMyVoice());
  EXPECT_NE(myVoiceFileFor("numberSnd3.mp3"), "");
  setUseMyVoice(false);
  EXPECT_EQ(myVoiceFileFor("numberSnd3.mp3"), "");
  relaunch();
  EXPECT_FALSE(useMyVoice());
  EXPECT_EQ(engine::SettingsStore::shared().findBool("UseMyVoice"), std::optional<bool>(false));
  // The recordings themselves are still there for when it is turned on.
  EXPECT_TRUE(MyVoice::shared().isRecorded("numberSnd3"));
  setUseMyVoice(true);
  EXPECT_NE(myVoiceFileFor("numberSnd3.mp3"), "");
}

TEST_F(MyVoiceStore, DeletingTakesEveryRecordingAndNothingElse) {
  launch();
  ASSERT_TRUE(keep("numberSnd3").ok);
  ASSERT_TRUE(keep("numberSnd3").ok);
  ASSERT_TRUE(keep("alphaSnd26").ok);
  std::ofstream(dataFolder() / "my-voice" / "notes.txt") << "a parent's own file";
  EXPECT_TRUE(MyVoice::shared().deleteAll());
  EXPECT_EQ(MyVoice::shared().recordedCount(), 0);
  EXPECT_EQ(myVoiceFileFor("numberSnd3.mp3"), "");
  EXPECT_EQ(filesUnder(dataFolder() / "my-voice"), (std::set<std::string>{"notes.txt"}));
  EXPECT_TRUE(fs::exists(dataFolder() / "settings.json"));
  // A take made after it has a name no earlier take had: the sound device
  // may still hold the deleted one decoded under the old name.
  ASSERT_TRUE(keep("numberSnd3").ok);
  EXPECT_EQ(fs::path(MyVoice::shared().recordingFor("numberSnd3.mp3")).filename(),
            "numberSnd3.g3.wav");
}

TEST(RecordableVoices, AreTheTwentyNumbersAndTwentySixLettersOnly) {
  struct Case {
    const char* file;
    const char* stem;
  } cases[] = {
      {"numberSnd1.mp3", "numberSnd1"}, {"numberSnd20.mp3", "numberSnd20"},
      {"numberSnd8.m4a", "numberSnd8"}, {"alphaSnd26.mp3", "alphaSnd26"},
      {"numberSnd21.mp3", ""},          {"numberSnd0.mp3", ""},
      {"numberSnd03.mp3", ""},          {"alphaSnd27.mp3", ""},
      {"balloon tap.mp3", ""},          {"../numberSnd3.mp3", ""},
      {"numberSnd3.wav", ""},           {"voices/fr/numberSnd3.mp3", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(recordableStem(c.file), c.stem) << c.file;
  const TakeWritten w = MyVoice::writeTake(::testing::TempDir(), "../numberSnd3", 0, tone(0.5f));
  EXPECT_FALSE(w.ok);
}

}  // namespace
}  // namespace zeffolo::testing

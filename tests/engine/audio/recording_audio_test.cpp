#include "engine/audio/recording_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "audio_test_support.h"
#include "engine/audio/detail/sound_decoder.h"
#include "engine/base/files.h"

namespace {

using audio_test::AssetFolder;
using engine::AudioCall;
using engine::EffectVoice;
using engine::RecordingAudio;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr double kTick = 1.0 / 60.0;

// A device on a fixed frame clock that the test advances.
struct FrameClock {
  long frame = 0;
  double now() const { return static_cast<double>(frame) * kTick; }
  void advance(double seconds) { frame += std::lround(seconds / kTick); }
};

class RecordingAudioTest : public ::testing::Test {
 protected:
  RecordingAudioTest() : device([this] { return clock.now(); }) {
    assets.addWav("three seconds.wav", 3.0);
    assets.addWav("half second.wav", 0.5);
  }

  std::vector<unsigned> audibleIds(double t) const {
    std::vector<unsigned> ids;
    for (const auto& v : device.audibleEffectsAt(t)) ids.push_back(v.id);
    return ids;
  }

  AssetFolder assets;
  FrameClock clock;
  RecordingAudio device;
};

TEST_F(RecordingAudioTest, RecordsEveryCallInOrderWithItsTimeAndEmitsItsEvent) {
  audio_test::EventCapture capture;
  unsigned a = device.playEffect("three seconds.wav");
  clock.advance(0.5);
  unsigned b = device.playEffect("half second.wav", true);
  device.setEffectsVolume(0.3f);
  clock.advance(0.5);
  device.stopEffect(a);
  device.playBackgroundMusic("three seconds.wav", true);
  device.setBackgroundMusicVolume(0.0f);
  clock.advance(1.0);
  device.pauseBackgroundMusic();
  device.resumeBackgroundMusic();
  device.stopAllEffects();
  device.stopBackgroundMusic();

  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  EXPECT_THAT(device.calls(),
              ElementsAre(AudioCall{0.0, "playEffect", "three seconds.wav", false, 1, 0},
                          AudioCall{0.5, "playEffect", "half second.wav", true, 2, 0},
                          AudioCall{0.5, "setEffectsVolume", "", false, 0, 0.3f},
                          AudioCall{1.0, "stopEffect", "", false, 1, 0},
                          AudioCall{1.0, "playBackgroundMusic", "three seconds.wav", true, 0, 0},
                          AudioCall{1.0, "setBackgroundMusicVolume", "", false, 0, 0.0f},
                          AudioCall{2.0, "pauseBackgroundMusic", "", false, 0, 0},
                          AudioCall{2.0, "resumeBackgroundMusic", "", false, 0, 0},
                          AudioCall{2.0, "stopAllEffects", "", false, 0, 0},
                          AudioCall{2.0, "stopBackgroundMusic", "", false, 0, 0}));

  std::vector<std::string> lines;
  for (const auto& e : capture.events) lines.push_back(e.kind + " " + e.details.dump());
  EXPECT_THAT(lines,
              ElementsAre(R"(effect {"file":"three seconds.wav","id":1,"loop":false})",
                          R"(effect {"file":"half second.wav","id":2,"loop":true})",
                          R"(volume {"value":0.3,"what":"effects"})", R"(effect-stop {"id":1})",
                          R"(music {"action":"play","file":"three seconds.wav","loop":true})",
                          R"(volume {"value":0.0,"what":"music"})", R"(music {"action":"pause"})",
                          R"(music {"action":"resume"})", R"(effect-stop {"all":true})",
                          R"(music {"action":"stop"})"));
}

TEST_F(RecordingAudioTest, UsesTheEventClockWhenGivenNoClock) {
  double t = 4.25;
  engine::setEventClock([&t] { return t; });
  RecordingAudio onEventClock;
  onEventClock.playEffect("half second.wav");
  engine::setEventClock({});
  ASSERT_EQ(onEventClock.calls().size(), 1u);
  EXPECT_EQ(onEventClock.calls()[0].time, 4.25);
}

TEST_F(RecordingAudioTest, KnowsEachFilesLengthFromDecodingIt) {
  struct Case {
    const char* file;
    double seconds;
    double tolerance;
  };
  // Lossy encoders pad their first and last frames; WAV is exact.
  const Case cases[] = {{"three seconds.wav", 3.0, 0.001},
                        {"half second.wav", 0.5, 0.001},
                        {"short tone.mp3", 0.55, 0.06},
                        {"short tone.ogg", 0.5, 0.03},
                        {"tone 8.m4a", 0.5, 0.03}};
  for (const auto& c : cases) {
    auto length = device.lengthOf(c.file);
    ASSERT_TRUE(length.has_value()) << c.file;
    EXPECT_NEAR(*length, c.seconds, c.tolerance) << c.file;
  }
}

// Only the start of a file is read for its header; a header further in (a
// large tag first) or none at all still gives the whole file's length.
TEST_F(RecordingAudioTest, AHeaderPastTheFirstBytesStillGivesTheLength) {
  const std::string shipped =
      std::string(ZEFFOLO_SOURCE_DIR) + "/assets/game/sounds/balloon tap.mp3";
  auto bytes = engine::Files::shared().readBytes(shipped);
  ASSERT_TRUE(bytes.has_value());
  auto want = device.lengthOf(shipped);
  ASSERT_TRUE(want.has_value());
  for (std::size_t tagBytes : {std::size_t{100}, std::size_t{40000}}) {
    SCOPED_TRACE(tagBytes);
    // An ID3v2 tag of that many bytes of padding, its size in 7-bit bytes.
    std::vector<std::uint8_t> file = {'I',
                                      'D',
                                      '3',
                                      3,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>((tagBytes >> 21) & 0x7f),
                                      static_cast<std::uint8_t>((tagBytes >> 14) & 0x7f),
                                      static_cast<std::uint8_t>((tagBytes >> 7) & 0x7f),
                                      static_cast<std::uint8_t>(tagBytes & 0x7f)};
    file.resize(file.size() + tagBytes, 0);
    file.insert(file.end(), bytes->begin(), bytes->end());
    const std::string name = "tagged " + std::to_string(tagBytes) + ".mp3";
    assets.add(name, file);
    auto length = device.lengthOf(name);
    ASSERT_TRUE(length.has_value());
    EXPECT_DOUBLE_EQ(*length, *want);
  }
}

TEST_F(RecordingAudioTest, AStoppedSoundIsHeardOnlyUntilItsStop) {
  unsigned id = device.playEffect("three seconds.wav");
  clock.advance(1.0);
  device.stopEffect(id);

  EXPECT_THAT(audibleIds(0.0), ElementsAre(id));
  EXPECT_THAT(audibleIds(1.0 - kTick), ElementsAre(id));
  EXPECT_THAT(audibleIds(1.0), IsEmpty());
  EXPECT_THAT(audibleIds(2.5), IsEmpty());
  EXPECT_DOUBLE_EQ(device.effect(id)->endsAt(), 1.0);
  EXPECT_FALSE(device.isEffectPlaying(id));
}

TEST_F(RecordingAudioTest, ASoundNobodyStopsEndsWithItsFile) {
  unsigned id = device.playEffect("three seconds.wav");
  EXPECT_THAT(audibleIds(3.0 - kTick), ElementsAre(id));
  EXPECT_THAT(audibleIds(3.0), IsEmpty());
  clock.advance(3.0);
  EXPECT_FALSE(device.isEffectPlaying(id));
  // Stopping it afterwards changes nothing about when it ended.
  clock.advance(1.0);
  device.stopEffect(id);
  EXPECT_DOUBLE_EQ(device.effect(id)->endsAt(), 3.0);
}

TEST_F(RecordingAudioTest, StoppingOneIdLeavesTheOtherVoicesPlaying) {
  // Two 1.0 s cuts of a 3 s file started 0.55 s apart overlap for 0.45 s.
  unsigned first = device.playEffect("three seconds.wav");
  clock.advance(0.55);
  unsigned second = device.playEffect("three seconds.wav");
  ASSERT_NE(first, second);
  EXPECT_THAT(audibleIds(clock.now()), ElementsAre(first, second));
  clock.advance(0.45);
  device.stopEffect(first);
  EXPECT_TRUE(device.isEffectPlaying(second));
  EXPECT_THAT(audibleIds(clock.now()), ElementsAre(second));
  clock.advance(0.55);
  device.stopEffect(second);

  EXPECT_THAT(audibleIds(0.5), ElementsAre(first));
  EXPECT_THAT(audibleIds(0.8), ElementsAre(first, second));
  EXPECT_THAT(audibleIds(1.2), ElementsAre(second));
  EXPECT_THAT(audibleIds(1.55), IsEmpty());
}

TEST_F(RecordingAudioTest, UnknownAndFailedIdsStopNothing) {
  unsigned id = device.playEffect("three seconds.wav", true);
  for (unsigned stale : {0u, id + 1, 9999u}) device.stopEffect(stale);
  EXPECT_TRUE(device.isEffectPlaying(id));
}

TEST_F(RecordingAudioTest, ALoopSoundsUntilStoppedAndStopAllSilencesEverything) {
  unsigned loop = device.playEffect("half second.wav", true);
  unsigned once = device.playEffect("three seconds.wav");
  clock.advance(2.0);
  EXPECT_THAT(audibleIds(clock.now()), ElementsAre(loop, once));
  clock.advance(100.0);
  EXPECT_THAT(audibleIds(clock.now()), ElementsAre(loop));
  unsigned late = device.playEffect("three seconds.wav");
  device.stopAllEffects();
  EXPECT_THAT(device.audibleEffects(), IsEmpty());
  EXPECT_FALSE(device.isEffectPlaying(loop));
  EXPECT_FALSE(device.isEffectPlaying(late));
  // New sounds play again after a stop of all.
  unsigned after = device.playEffect("half second.wav");
  EXPECT_THAT(audibleIds(clock.now()), ElementsAre(after));
}

TEST_F(RecordingAudioTest, EffectsVolumeZeroSilencesWithoutStopping) {
  unsigned loop = device.playEffect("half second.wav", true);
  clock.advance(0.5);
  device.setEffectsVolume(0.0f);
  unsigned muted = device.playEffect("three seconds.wav");
  EXPECT_NE(muted, 0u);
  EXPECT_THAT(device.audibleEffects(), IsEmpty());
  EXPECT_TRUE(device.isEffectPlaying(loop));
  EXPECT_TRUE(device.isEffectPlaying(muted));
  clock.advance(1.0);
  device.setEffectsVolume(1.0f);
  EXPECT_THAT(audibleIds(clock.now()), ElementsAre(loop, muted));
  // Earlier moments keep the volume they had.
  EXPECT_THAT(audibleIds(0.25), ElementsAre(loop));
  EXPECT_THAT(audibleIds(1.0), IsEmpty());
}

TEST_F(RecordingAudioTest, VolumesAreClampedToZeroToOne) {
  struct Case {
    float asked;
    float kept;
  };
  const Case cases[] = {
      {0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& c : cases) {
    device.setEffectsVolume(c.asked);
    device.setBackgroundMusicVolume(c.asked);
    EXPECT_EQ(device.effectsVolume(), c.kept) << c.asked;
    EXPECT_EQ(device.backgroundMusicVolume(), c.kept) << c.asked;
  }
}

TEST_F(RecordingAudioTest, MusicVolumeZeroMutesWithoutStoppingAndPauseHolds) {
  device.playBackgroundMusic("three seconds.wav", true);
  EXPECT_EQ(device.audibleMusic(), "three seconds.wav");
  device.setBackgroundMusicVolume(0.0f);
  EXPECT_EQ(device.audibleMusic(), std::nullopt);
  EXPECT_TRUE(device.isBackgroundMusicPlaying());
  device.setBackgroundMusicVolume(1.0f);
  EXPECT_EQ(device.audibleMusic(), "three seconds.wav");

  device.pauseBackgroundMusic();
  EXPECT_TRUE(device.isMusicPaused());
  EXPECT_EQ(device.audibleMusic(), std::nullopt);
  clock.advance(10.0);
  device.resumeBackgroundMusic();
  EXPECT_EQ(device.audibleMusic(), "three seconds.wav");

  device.stopBackgroundMusic();
  EXPECT_FALSE(device.isBackgroundMusicPlaying());
  EXPECT_EQ(device.audibleMusic(), std::nullopt);
  device.resumeBackgroundMusic();
  EXPECT_FALSE(device.isBackgroundMusicPlaying());
}

TEST_F(RecordingAudioTest, MusicWithoutLoopRunsOutAfterItsLengthNotCountingPauses) {
  device.playBackgroundMusic("three seconds.wav", false);
  clock.advance(1.0);
  device.pauseBackgroundMusic();
  clock.advance(5.0);
  device.resumeBackgroundMusic();
  clock.advance(2.0 - kTick);
  EXPECT_TRUE(device.isBackgroundMusicPlaying());
  clock.advance(kTick);
  EXPECT_FALSE(device.isBackgroundMusicPlaying());
  EXPECT_EQ(device.audibleMusic(), std::nullopt);
}

TEST_F(RecordingAudioTest, MusicThatCannotPlayStopsTheOldTrack) {
  audio_test::LogCapture log;
  device.playBackgroundMusic("three seconds.wav", true);
  device.playBackgroundMusic("no such music.mp3", true);
  EXPECT_FALSE(device.isBackgroundMusicPlaying());
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("\"no such music.mp3\"")));
}

TEST_F(RecordingAudioTest, BadFilesLogOneLineNamingThemAndGiveIdZero) {
  for (const auto& bad : audio_test::badFiles()) {
    if (bad.create) assets.add(bad.name, bad.bytes);
    audio_test::LogCapture log;
    audio_test::EventCapture events;
    EXPECT_EQ(device.playEffect(bad.name), 0u) << bad.label;
    EXPECT_FALSE(device.preloadEffect(bad.name)) << bad.label;
    ASSERT_EQ(log.lines.size(), 2u) << bad.label;  // one per call
    EXPECT_THAT(log.lines[0], HasSubstr("audio: cannot play \"" + bad.name + "\"")) << bad.label;
    EXPECT_THAT(log.lines[0], HasSubstr(bad.reason)) << bad.label;
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].details["id"], 0) << bad.label;
  }
  EXPECT_THAT(device.effects(), IsEmpty());
  // The game goes on: the next good file plays with the next id.
  EXPECT_EQ(device.playEffect("half second.wav"), 1u);
}

TEST_F(RecordingAudioTest, AudioInsideAFileNamedForAnotherFormatStillPlays) {
  // Decoders go by what the bytes are, the real device's too: a WAV saved
  // as .mp3 plays in both, so tests see what players would hear.
  assets.add("really a wave.mp3", audio_test::wavBytes(0.25));
  EXPECT_NE(device.playEffect("really a wave.mp3"), 0u);
  EXPECT_NEAR(device.effect(1)->length, 0.25, 0.001);
}

TEST_F(RecordingAudioTest, FramesThatChangeChannelsMidwayAllDecode) {
  // 0.3 s of stereo mp3 frames followed by 0.3 s of mono ones; without
  // gapless headers each half keeps its encoder's padding (0.73 s in all).
  auto length = device.lengthOf("stereo then mono.mp3");
  ASSERT_TRUE(length.has_value());
  EXPECT_NEAR(*length, 0.73, 0.02);
}

TEST_F(RecordingAudioTest, DecodesEachFileOnce) {
  assets.addWav("once.wav", 0.5);
  ASSERT_TRUE(device.preloadEffect("once.wav"));
  // Replace it with garbage: the cached decode still answers.
  assets.add("once.wav", std::string("garbage now"));
  EXPECT_NE(device.playEffect("once.wav"), 0u);
}

// A screen hands its sounds to prepareEffects when it is built; their
// lengths are read on a worker, so the first play reads no file in its frame.
TEST_F(RecordingAudioTest, APreparedSoundsLengthIsKnownBeforeItsFirstPlay) {
  assets.addWav("ahead.wav", 0.75);
  device.prepareEffects({"ahead.wav"});
  device.waitForPreparedEffects();
  // Nothing prepared is a call: what the game played is all a test reads.
  EXPECT_THAT(device.calls(), IsEmpty());
  // The file is not read again at its first play: it could be gone by now.
  assets.add("ahead.wav", std::string("not a sound any more"));
  const unsigned id = device.playEffect("ahead.wav");
  ASSERT_NE(id, 0u);
  EXPECT_NEAR(device.effect(id)->length, 0.75, 0.001);
}

TEST_F(RecordingAudioTest, APreparedSoundLastsAsLongAsOneReadAtItsPlay) {
  const std::string shipped =
      std::string(ZEFFOLO_SOURCE_DIR) + "/assets/game/sounds/balloon tap.mp3";
  const char* files[] = {"three seconds.wav", "short tone.mp3",       "short tone.ogg",
                         "tone 8.m4a",        "stereo then mono.mp3", shipped.c_str()};
  RecordingAudio prepared([this] { return clock.now(); });
  std::vector<std::string> names(std::begin(files), std::end(files));
  prepared.prepareEffects(names);
  prepared.waitForPreparedEffects();
  for (const char* file : files) {
    SCOPED_TRACE(file);
    auto readAtPlay = device.lengthOf(file);
    auto readAhead = prepared.lengthOf(file);
    ASSERT_TRUE(readAtPlay.has_value());
    ASSERT_TRUE(readAhead.has_value());
    EXPECT_DOUBLE_EQ(*readAhead, *readAtPlay);
  }
}

TEST_F(RecordingAudioTest, APreparedFileThatCannotPlayStillSaysSoAtItsPlay) {
  std::vector<std::string> names;
  for (const auto& bad : audio_test::badFiles()) {
    if (bad.create) assets.add(bad.name, bad.bytes);
    names.push_back(bad.name);
  }
  device.prepareEffects(names);
  // A device gone before the worker got to its files takes nothing with it.
  {
    RecordingAudio([this] { return clock.now(); }).prepareEffects(names);
  }
  device.waitForPreparedEffects();
  for (const auto& bad : audio_test::badFiles()) {
    audio_test::LogCapture log;
    EXPECT_EQ(device.playEffect(bad.name), 0u) << bad.label;
    ASSERT_EQ(log.lines.size(), 1u) << bad.label;
    EXPECT_THAT(log.lines[0], HasSubstr("audio: cannot play \"" + bad.name + "\"")) << bad.label;
    EXPECT_THAT(log.lines[0], HasSubstr(bad.reason)) << bad.label;
  }
}

// A screen lists sounds a visit may never play (a praise, a colour's word):
// a missing one is named when it is listed, once, and a play of it still
// says it cannot play, as without the listing.
TEST_F(RecordingAudioTest, AMissingSoundListedAheadIsNamedOnceWhenListed) {
  assets.addWav("here.wav", 0.1);
  audio_test::LogCapture log;
  device.prepareEffects({"here.wav", "never praised.mp3"});
  device.prepareEffects({"never praised.mp3"});
  RecordingAudio([this] { return clock.now(); }).prepareEffects({"never praised.mp3"});
  device.waitForPreparedEffects();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("audio: missing sound \"never praised.mp3\""));
  EXPECT_EQ(device.playEffect("never praised.mp3"), 0u);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_THAT(log.lines[1], HasSubstr("audio: cannot play \"never praised.mp3\""));
}

TEST(SharedAudio, DefaultsToARecordingDeviceAndCanBeReplaced) {
  auto previous = engine::AudioEngine::setShared(nullptr);
  EXPECT_NE(dynamic_cast<RecordingAudio*>(&engine::audio()), nullptr);

  auto mine = std::make_shared<RecordingAudio>([] { return 7.0; });
  engine::AudioEngine::setShared(mine);
  EXPECT_EQ(&engine::audio(), mine.get());
  EXPECT_EQ(&engine::AudioEngine::shared(), mine.get());
  engine::audio().stopAllEffects();
  ASSERT_EQ(mine->calls().size(), 1u);
  EXPECT_EQ(mine->calls()[0].time, 7.0);

  EXPECT_EQ(engine::AudioEngine::setShared(previous), mine);
}

}  // namespace

namespace {

// Every sound the game ships must play; the generator writes them into
// assets/game/sounds.
TEST(ShippedSounds, EveryShippedSoundDecodes) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game" / "sounds";
  std::error_code ec;
  ASSERT_TRUE(fs::is_directory(folder, ec)) << "no shipped sounds in " << folder;
  auto saved = engine::Files::shared().searchPaths();
  engine::Files::shared().setSearchPaths({folder.string()});
  RecordingAudio device([] { return 0.0; });
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    std::string ext = entry.path().extension().string();
    if (ext != ".mp3" && ext != ".wav" && ext != ".ogg" && ext != ".m4a") continue;
    auto length = device.lengthOf(name);
    EXPECT_TRUE(length && *length > 0.0) << name;
    ++count;
  }
  engine::Files::shared().setSearchPaths(saved);
  EXPECT_GT(count, 0);
}

}  // namespace

namespace {

// The recording device counts a sound from its header instead of decoding
// it; the count must be the very one decoding gives, for every sound the
// game ships that has such a header.
TEST(SoundLength, TheHeaderCountIsTheDecodedCountForEveryShippedSound) {
  namespace fs = std::filesystem;
  const fs::path sounds = fs::path(ZEFFOLO_SOURCE_DIR) / "assets" / "game" / "sounds";
  int counted = 0;
  int files = 0;
  // The voice packs (in folders) are low-rate mp3s, mostly left to decoding;
  // those that do say a count must say the right one.
  for (const auto& entry : fs::recursive_directory_iterator(sounds)) {
    if (!entry.is_regular_file()) continue;
    const bool inPack = entry.path().parent_path() != sounds;
    if (!inPack) ++files;
    SCOPED_TRACE(entry.path().filename().string());
    auto bytes = engine::Files::shared().readBytes(entry.path().string());
    ASSERT_TRUE(bytes.has_value());
    auto frames = engine::detail::framesFromHeader(*bytes, 44100);
    if (!frames) continue;
    if (!inPack) ++counted;
    std::string error;
    auto decoded = engine::detail::decodeSound(*bytes, {44100, 1}, error);
    ASSERT_TRUE(decoded.has_value()) << error;
    EXPECT_EQ(*frames, decoded->frames());
  }
  // Nearly all of them say it: the fast path is the usual one.
  EXPECT_GE(counted, files - 2);
  // A header that only guesses, or another rate, is left to decoding.
  auto bytes = engine::Files::shared().readBytes((sounds / "1.mp3").string());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_FALSE(engine::detail::framesFromHeader(*bytes, 48000));
  std::vector<std::uint8_t> cut(bytes->begin(), bytes->begin() + 40);
  EXPECT_FALSE(engine::detail::framesFromHeader(cut, 44100));
}

}  // namespace

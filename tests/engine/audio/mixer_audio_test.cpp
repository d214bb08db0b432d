// The real device, on SDL's "dummy" driver (the tests' default: mixing runs,
// nothing is heard) and on its "disk" driver (the mixed output is written to
// a file that the test reads back).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "audio_test_support.h"
#include "engine/audio/audio_device.h"

namespace {

using audio_test::AssetFolder;
using engine::AudioEngine;
using engine::RecordingAudio;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Waits for something the mixer thread brings about; the bound is generous
// because a loaded machine may run the callbacks late.
bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::shared_ptr<AudioEngine> openReal(const engine::AudioDeviceOptions& options = {}) {
  auto device = engine::openAudioDevice(options);
  if (dynamic_cast<RecordingAudio*>(device.get())) return nullptr;
  return device;
}

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reopen();
    ASSERT_TRUE(device) << "SDL's dummy audio driver did not open";
    assets.addWav("long.wav", 5.0);
    assets.addWav("blip.wav", 0.05);
  }

  // The device on SDL's dummy driver, the one open before closed first:
  // SDL has one audio device at a time.
  void reopen(const engine::AudioDeviceOptions& options = {}) {
    device.reset();
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    device = openReal(options);
  }

  AssetFolder assets;
  std::shared_ptr<AudioEngine> device;
};

TEST_F(MixerAudioTest, StoppingOneIdLeavesTheOthersPlaying) {
  unsigned a = device->playEffect("long.wav", true);
  unsigned b = device->playEffect("long.wav", true);
  unsigned c = device->playEffect("tone 8.m4a", true);
  ASSERT_THAT((std::vector<unsigned>{a, b, c}), ElementsAre(1u, 2u, 3u));
  device->stopEffect(b);
  EXPECT_TRUE(device->isEffectPlaying(a));
  EXPECT_FALSE(device->isEffectPlaying(b));
  EXPECT_TRUE(device->isEffectPlaying(c));
  device->stopEffect(0);
  EXPECT_TRUE(device->isEffectPlaying(a));
  device->stopAllEffects();
  EXPECT_FALSE(device->isEffectPlaying(a));
  EXPECT_FALSE(device->isEffectPlaying(c));
}

TEST_F(MixerAudioTest, AStaleIdDoesNotStopTheSoundThatReusedItsChannel) {
  // Cut by a stop: the next sound takes the freed channel.
  unsigned first = device->playEffect("long.wav", true);
  device->stopEffect(first);
  unsigned second = device->playEffect("long.wav", true);
  device->stopEffect(first);
  EXPECT_TRUE(device->isEffectPlaying(second));
  EXPECT_FALSE(device->isEffectPlaying(first));

  // Ended by itself: the channel frees without our knowing.
  unsigned blip = device->playEffect("blip.wav");
  ASSERT_NE(blip, 0u);
  ASSERT_TRUE(eventually([&] { return !device->isEffectPlaying(blip); }));
  unsigned third = device->playEffect("long.wav", true);
  device->stopEffect(blip);
  EXPECT_TRUE(device->isEffectPlaying(third));
  EXPECT_TRUE(device->isEffectPlaying(second));
}

TEST_F(MixerAudioTest, MoreSoundsThanChannelsAllGetTheirOwnId) {
  engine::AudioDeviceOptions few;
  few.effectChannels = 2;
  reopen(few);
  ASSERT_TRUE(device);
  std::vector<unsigned> ids;
  for (int i = 0; i < 20; ++i) ids.push_back(device->playEffect("long.wav", true));
  for (unsigned id : ids) EXPECT_TRUE(device->isEffectPlaying(id)) << id;
  device->stopEffect(ids[7]);
  for (unsigned id : ids) EXPECT_EQ(device->isEffectPlaying(id), id != ids[7]) << id;
}

// With a bound smaller than any sound, every effect is let go once it has
// played, except those sounding: the looping one plays on while the others
// are decoded, played and let go around it (a sanitizer build would catch
// the mixer reading freed samples), and a replayed effect is decoded again.
TEST_F(MixerAudioTest, TheDecodedBoundLetsOthersGoButNeverTheSoundThatPlays) {
  engine::AudioDeviceOptions tight;
  tight.decodedBytes = 1;
  reopen(tight);
  ASSERT_TRUE(device);
  assets.addWav("blip2.wav", 0.05);
  unsigned music = device->playEffect("long.wav", true);
  ASSERT_NE(music, 0u);
  for (int round = 0; round < 5; ++round) {
    for (const char* file : {"blip.wav", "blip2.wav"}) {
      unsigned id = device->playEffect(file);
      ASSERT_NE(id, 0u) << file;
      ASSERT_TRUE(eventually([&] { return !device->isEffectPlaying(id); })) << file;
    }
  }
  EXPECT_TRUE(device->isEffectPlaying(music));
  device->stopEffect(music);
  // Stopped, it may go too; played again it comes back from its file.
  unsigned blip = device->playEffect("blip.wav");
  EXPECT_NE(blip, 0u);
  unsigned again = device->playEffect("long.wav");
  EXPECT_TRUE(device->isEffectPlaying(again));
}

TEST_F(MixerAudioTest, MusicPausesResumesAndSurvivesEffectCalls) {
  // The ogg streams through SDL2_mixer, the m4a plays from its decode.
  for (const char* file : {"short tone.ogg", "tone 8.m4a"}) {
    device->playBackgroundMusic(file, true);
    EXPECT_TRUE(device->isBackgroundMusicPlaying()) << file;
    device->setBackgroundMusicVolume(0.0f);
    device->stopAllEffects();
    device->setEffectsVolume(0.0f);
    EXPECT_TRUE(device->isBackgroundMusicPlaying()) << file;
    device->pauseBackgroundMusic();
    EXPECT_TRUE(device->isBackgroundMusicPlaying()) << file;
    device->resumeBackgroundMusic();
    EXPECT_TRUE(device->isBackgroundMusicPlaying()) << file;
    device->stopBackgroundMusic();
    EXPECT_FALSE(device->isBackgroundMusicPlaying()) << file;
  }
  EXPECT_EQ(device->backgroundMusicVolume(), 0.0f);
  EXPECT_EQ(device->effectsVolume(), 0.0f);
}

TEST_F(MixerAudioTest, MusicThatDoesNotLoopEnds) {
  device->playBackgroundMusic("blip.wav", false);
  EXPECT_TRUE(eventually([&] { return !device->isBackgroundMusicPlaying(); }));
}

TEST_F(MixerAudioTest, EmitsTheSameEventsAsTheRecordingDevice) {
  auto run = [](AudioEngine& audio) {
    audio_test::EventCapture capture;
    unsigned id = audio.playEffect("blip.wav");
    audio.playEffect("not here.wav");
    audio.stopEffect(id);
    audio.setEffectsVolume(0.5f);
    audio.playBackgroundMusic("long.wav", true);
    audio.pauseBackgroundMusic();
    audio.stopAllEffects();
    std::vector<std::string> lines;
    for (const auto& e : capture.events) lines.push_back(e.kind + " " + e.details.dump());
    return lines;
  };
  audio_test::LogCapture quiet;
  RecordingAudio recording;
  EXPECT_EQ(run(*device), run(recording));
}

TEST_F(MixerAudioTest, BadFilesLogOneLineNamingThemAndGiveIdZero) {
  for (const auto& bad : audio_test::badFiles()) {
    if (bad.create) assets.add(bad.name, bad.bytes);
    audio_test::LogCapture log;
    EXPECT_EQ(device->playEffect(bad.name), 0u) << bad.label;
    EXPECT_THAT(log.lines, ElementsAre(AllOf(HasSubstr("audio: cannot play \"" + bad.name + "\""),
                                             HasSubstr(bad.reason))))
        << bad.label;
    log.lines.clear();
    device->playBackgroundMusic(bad.name, true);
    EXPECT_FALSE(device->isBackgroundMusicPlaying()) << bad.label;
    EXPECT_THAT(log.lines, ElementsAre(HasSubstr("audio: cannot play \"" + bad.name + "\"")))
        << bad.label;
  }
  unsigned good = device->playEffect("long.wav");
  EXPECT_NE(good, 0u);
  EXPECT_TRUE(device->isEffectPlaying(good));
}

// A screen hands its sounds to prepareEffects when it is built; they are
// decoded on a worker, so the first play decodes nothing in its frame.
TEST_F(MixerAudioTest, APreparedSoundIsDecodedBeforeItsFirstPlay) {
  assets.addWav("ahead.wav", 0.5);
  device->prepareEffects({"ahead.wav"});
  device->waitForPreparedEffects();
  // The file is not read at its first play: it could be gone by now.
  assets.add("ahead.wav", std::string("not a sound any more"));
  unsigned id = device->playEffect("ahead.wav");
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(device->isEffectPlaying(id));
}

TEST_F(MixerAudioTest, APreparedFileThatCannotPlayStillSaysSoAtItsPlay) {
  std::vector<std::string> names;
  for (const auto& bad : audio_test::badFiles()) {
    if (bad.create) assets.add(bad.name, bad.bytes);
    names.push_back(bad.name);
  }
  device->prepareEffects(names);
  device->waitForPreparedEffects();
  for (const auto& bad : audio_test::badFiles()) {
    audio_test::LogCapture log;
    EXPECT_EQ(device->playEffect(bad.name), 0u) << bad.label;
    EXPECT_THAT(log.lines, ElementsAre(AllOf(HasSubstr("audio: cannot play \"" + bad.name + "\""),
                                             HasSubstr(bad.reason))))
        << bad.label;
  }
}

// A device closed while its worker still has sounds to decode closes.
TEST_F(MixerAudioTest, ADeviceClosesWithSoundsStillToDecode) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    names.push_back("many " + std::to_string(i) + ".wav");
    assets.addWav(names.back(), 2.0);
  }
  device->prepareEffects(names);
  reopen();
  ASSERT_TRUE(device);
  EXPECT_NE(device->playEffect("many 3.wav"), 0u);
}

TEST(AudioDevice, FallsBackToRecordingWhenNoDeviceOpens) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  audio_test::LogCapture log;
  double t = 2.5;
  auto device = engine::openAudioDevice({}, [&t] { return t; });
  auto* recording = dynamic_cast<RecordingAudio*>(device.get());
  ASSERT_NE(recording, nullptr);
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("audio: no sound device")));
  // It records on the clock it was given, and the game goes on.
  AssetFolder assets;
  assets.addWav("tap.wav", 0.2);
  EXPECT_EQ(device->playEffect("tap.wav"), 1u);
  EXPECT_EQ(recording->calls().at(0).time, 2.5);
}

TEST(AudioDevice, OnlyOneRealDeviceAtATime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto first = openReal();
  ASSERT_TRUE(first);
  audio_test::LogCapture log;
  auto second = engine::openAudioDevice();
  EXPECT_NE(dynamic_cast<RecordingAudio*>(second.get()), nullptr);
  EXPECT_THAT(log.lines, ElementsAre(HasSubstr("already open")));
  first.reset();
  EXPECT_TRUE(openReal());
}

// --- what comes out of the speaker, through the disk driver ---

struct DiskCase {
  const char* label;
  const char* file;
  bool music;
  float volume = 1.0f;      // effects or music volume, set before the play
  bool afterPause = false;  // music: another track was playing and paused
};

std::string diskCaseName(const ::testing::TestParamInfo<DiskCase>& param) {
  std::string name = param.param.label;
  for (auto& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

class DiskOutputTest : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DiskOutputTest, DecodedSoundReachesTheOutput) {
  const DiskCase& c = GetParam();
  AssetFolder assets;
  assets.addWav("long.wav", 5.0);
  auto output = assets.dir() / "mixed.raw";
  std::shared_ptr<AudioEngine> device;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
    // Milliseconds per buffer: faster than real time, still a steady stream.
    ScopedEnv delay("SDL_DISKAUDIODELAY", "5");
    device = openReal();
  }
  ASSERT_TRUE(device) << "SDL's disk audio driver did not open";
  if (c.afterPause) {
    // A pause must not carry over to the next track (on the same path:
    // streamed, or on the music channel).
    ASSERT_TRUE(c.music);
    device->playBackgroundMusic(c.file, true);
    device->pauseBackgroundMusic();
  }
  if (c.music) {
    device->setBackgroundMusicVolume(c.volume);
    device->playBackgroundMusic(c.file, false);
  } else {
    device->setEffectsVolume(c.volume);
    ASSERT_NE(device->playEffect(c.file), 0u);
  }
  // The loudest sample written so far. The device may have chosen another
  // layout than 16-bit stereo; the scan reads the bytes as they are.
  auto peakSoFar = [&] {
    std::ifstream in(output, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
      std::int16_t sample = 0;
      std::memcpy(&sample, raw.data() + i, 2);
      peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
  };
  // At least 1.5 s of 16-bit stereo at 44.1 kHz: the half-second tone and
  // what came before it. On a busy machine the sound can start later in the
  // stream, so an audible case waits for the tone itself rather than for a
  // fixed amount of output.
  constexpr std::uintmax_t kEnough = 44100 * 2 * 2 * 3 / 2;
  ASSERT_TRUE(eventually([&] {
    std::error_code ec;
    const bool enough = std::filesystem::file_size(output, ec) >= kEnough && !ec;
    return enough && (c.volume <= 0.0f || peakSoFar() > 2000);
  })) << c.label;
  device.reset();  // closes the file

  const int peak = peakSoFar();
  // The fixtures are tones at an eighth of full scale (ffmpeg's sine source).
  if (c.volume > 0.0f) {
    EXPECT_GT(peak, 2000) << c.label;
  } else {
    EXPECT_EQ(peak, 0) << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DiskOutputTest,
    ::testing::Values(DiskCase{"m4a effect", "tone 8.m4a", false},
                      DiskCase{"mp3 effect", "short tone.mp3", false},
                      DiskCase{"ogg effect", "short tone.ogg", false},
                      DiskCase{"wav effect", "long.wav", false},
                      DiskCase{"mp3 music", "short tone.mp3", true},
                      DiskCase{"m4a music", "tone 8.m4a", true},
                      DiskCase{"mp3 music after a pause", "short tone.mp3", true, 1.0f, true},
                      DiskCase{"m4a music after a pause", "tone 8.m4a", true, 1.0f, true},
                      DiskCase{"muted effect", "tone 8.m4a", false, 0.0f},
                      DiskCase{"muted music", "short tone.mp3", true, 0.0f},
                      DiskCase{"muted m4a music", "tone 8.m4a", true, 0.0f}),
    diskCaseName);

}  // namespace

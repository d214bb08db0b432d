// One take from the tap to "Keep", with a microphone that hears what the test
// says (a shipped voice in a room's silence): the count-in, listening until
// the quiet after the word or 2.5 s, the take processed and played back,
// kept into the parent's voice; and every way it fails (no microphone, a
// refused one, no word, too long, a full disk) says why and keeps the
// earlier recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/detail/sound_decoder.h"
#include "engine/audio/microphone.h"
#include "engine/base/files.h"
#include "engine/voice/voice_clip.h"
#include "game/core/my_voice.h"
#include "game/recording/voice_recorder.h"
#include "support/game_harness.h"

namespace fs = std::filesystem;

namespace zeffolo::testing {
namespace {

constexpr int kRate = 44100;
constexpr float kFrame = 1.0f / 60.0f;

// Hears `sound` from resume() on, then the room's silence.
class HeardMicrophone : public engine::Microphone {
 public:
  HeardMicrophone(std::vector<float> sound, std::string refusal = {})
      : sound_(std::move(sound)), refusal_(std::move(refusal)) {}
  bool open(std::string& why) override {
    ++opens;
    if (!refusal_.empty()) {
      why = refusal_;
      return false;
    }
    return true;
  }
  void resume() override { flowing_ = true; }
  void close() override { flowing_ = false; }
  std::vector<float> take() override {
    if (!flowing_ || taken >= sendsAtMost) return {};
    // A little more than a frame's worth each time, as a device's buffers come.
    std::vector<float> out(1024, 0.0f);
    for (float& x : out) x = at_ < sound_.size() ? sound_[at_++] : 0.0f;
    taken += out.size();
    return out;
  }
  int rate() const override { return kRate; }
  int opens = 0;
  std::size_t taken = 0;
  // Past this many samples it sends nothing more (a page's sound suspended).
  std::size_t sendsAtMost = static_cast<std::size_t>(-1);

 private:
  std::vector<float> sound_;
  std::string refusal_;
  bool flowing_ = false;
  std::size_t at_ = 0;
};

std::vector<float> saying(const std::string& file, double leadSeconds = 0.3, float gain = 0.5f) {
  std::string error;
  auto s = engine::detail::loadSound(file, engine::detail::PcmFormat{kRate, 1}, error);
  EXPECT_TRUE(s) << error;
  std::vector<float> out(static_cast<std::size_t>(leadSeconds * kRate), 0.0f);
  if (s) {
    for (std::int16_t v : s->samples) out.push_back(gain * v / 32768.0f);
  }
  return out;
}

class Recorder : public testing_support::GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    VoiceRecorder::setLockstep(true);
    launch();
  }
  void TearDown() override {
    VoiceRecorder::setLockstep(false);
    MyVoice::setFileWriterForTests({});
    GameHarness::TearDown();
  }
  std::unique_ptr<VoiceRecorder> make(std::vector<float> heard, std::string refusal = {}) {
    auto mic = std::make_unique<HeardMicrophone>(std::move(heard), std::move(refusal));
    mic_ = mic.get();
    auto r = std::make_unique<VoiceRecorder>(std::move(mic), MyVoice::shared().folder());
    r->onReview = [this](const std::string& file) { reviewed.push_back(file); };
    r->onKept = [](const std::string& stem, int generation, const std::string& path) {
      MyVoice::shared().adopt(stem, generation, path);
    };
    return r;
  }
  // Frames until the state is not `s` (at most ten seconds of them).
  int framesIn(VoiceRecorder& r, VoiceRecorder::State s) {
    int n = 0;
    while (r.state() == s && n < 600) {
      r.update(kFrame);
      ++n;
    }
    return n;
  }
  // A whole take of `stem` heard from `heard`, up to its review or refusal.
  void record(VoiceRecorder& r, const std::string& stem) {
    r.begin(stem);
    framesIn(r, VoiceRecorder::State::CountIn);
    framesIn(r, VoiceRecorder::State::Listening);
    framesIn(r, VoiceRecorder::State::Processing);
  }
  HeardMicrophone* mic_ = nullptr;
  std::vector<std::string> reviewed;
};

TEST_F(Recorder, CountsInListensToTheQuietAfterTheWordPlaysItBackAndKeepsIt) {
  const std::vector<float> three = saying("numberSnd3.mp3");
  auto r = make(three);
  r->begin("numberSnd3");
  ASSERT_EQ(r->state(), VoiceRecorder::State::CountIn);
  std::vector<int> counted;
  for (int f = 0; f < 200 && r->state() == VoiceRecorder::State::CountIn; ++f) {
    if (counted.empty() || counted.back() != r->countInLeft()) counted.push_back(r->countInLeft());
    r->update(kFrame);
  }
  EXPECT_EQ(counted, (std::vector<int>{3, 2, 1}));
  ASSERT_EQ(r->state(), VoiceRecorder::State::Listening);
  // Nothing is heard before the count is over.
  EXPECT_EQ(mic_->taken, 0u);

  const int listened = framesIn(*r, VoiceRecorder::State::Listening);
  // The word, then about 0.6 s of quiet: no 2.5 s wait.
  const double seconds = listened * kFrame;
  EXPECT_GT(seconds, three.size() / double(kRate) + 0.5);
  EXPECT_LT(seconds, three.size() / double(kRate) + 0.75);
  framesIn(*r, VoiceRecorder::State::Processing);
  ASSERT_EQ(r->state(), VoiceRecorder::State::Review) << r->message();
  ASSERT_EQ(reviewed.size(), 1u);
  EXPECT_TRUE(fs::exists(reviewed[0]));
  EXPECT_FALSE(MyVoice::shared().isRecorded("numberSnd3"));  // not before "Keep"

  r->keep();
  framesIn(*r, VoiceRecorder::State::Saving);
  EXPECT_EQ(r->state(), VoiceRecorder::State::Idle);
  const std::string kept = MyVoice::shared().recordingFor("numberSnd3.mp3");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(fs::path(kept).parent_path(), dataFolder() / "my-voice");
  // What is kept is the processed word, at the voices' loudness.
  auto bytes = engine::Files::shared().readBytes(kept);
  ASSERT_TRUE(bytes);
  auto clip = engine::decodeWav16(*bytes);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(engine::integratedLoudness(clip->samples, clip->rate), engine::kVoiceTargetLufs, 1.5);
  EXPECT_LE(engine::truePeakDb(clip->samples, clip->rate), engine::kVoiceTruePeakCeiling + 0.01);
}

TEST_F(Recorder, AgainRecordsTheSameSymbolOnceMore) {
  auto r = make(saying("alphaSnd1.mp3"));
  record(*r, "alphaSnd1");
  ASSERT_EQ(r->state(), VoiceRecorder::State::Review);
  r->again();
  EXPECT_EQ(r->state(), VoiceRecorder::State::CountIn);
  EXPECT_EQ(r->stem(), "alphaSnd1");
  EXPECT_EQ(mic_->opens, 2);
  EXPECT_FALSE(MyVoice::shared().isRecorded("alphaSnd1"));
}

struct Failure {
  const char* name;
  std::vector<float> (*heard)();
  const char* refusal;  // the microphone's own, or empty
  int diskError;        // errno at "Keep", or 0
  const char* says;
};

std::vector<float> aWord() {
  return saying("numberSnd7.mp3");
}
std::vector<float> nothing() {
  return {};
}
std::vector<float> talkingOn() {
  // Word after word with no pause: the take stops at 2.5 s.
  std::vector<float> s;
  for (int i = 0; i < 6; ++i) {
    const std::vector<float> w = saying("numberSnd17.mp3", 0.0);
    s.insert(s.end(), w.begin(), w.end());
  }
  return s;
}
std::vector<float> shouted() {
  std::vector<float> s = saying("numberSnd7.mp3", 0.3, 6.0f);
  for (float& x : s) x = std::clamp(x, -1.0f, 1.0f);
  return s;
}

class RecorderFailure : public Recorder, public ::testing::WithParamInterface<Failure> {};

TEST_P(RecorderFailure, SaysWhyAndTheEarlierRecordingStays) {
  const Failure& c = GetParam();
  // An earlier take of seven, kept.
  {
    auto first = make(aWord());
    record(*first, "numberSnd7");
    ASSERT_EQ(first->state(), VoiceRecorder::State::Review);
    first->keep();
    framesIn(*first, VoiceRecorder::State::Saving);
  }
  const std::string earlier = MyVoice::shared().recordingFor("numberSnd7.mp3");
  ASSERT_FALSE(earlier.empty());

  auto r = make(c.heard(), c.refusal);
  if (c.diskError) {
    MyVoice::setFileWriterForTests(
        [&](const std::string&, std::span<const std::uint8_t>) { return c.diskError; });
  }
  record(*r, "numberSnd7");
  if (c.diskError) {
    ASSERT_EQ(r->state(), VoiceRecorder::State::Review);
    r->keep();
    framesIn(*r, VoiceRecorder::State::Saving);
  }
  EXPECT_EQ(r->state(), VoiceRecorder::State::Refused);
  EXPECT_NE(r->message().find(c.says), std::string::npos) << r->message();
  EXPECT_EQ(MyVoice::shared().recordingFor("numberSnd7.mp3"), earlier);
  EXPECT_TRUE(fs::exists(earlier));
  // "Again" is open to the parent after any of them.
  r->again();
  EXPECT_NE(r->state(), VoiceRecorder::State::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    Takes, RecorderFailure,
    ::testing::Values(Failure{"no_microphone", &aWord, engine::kNoMicrophone, 0, "No microphone"},
                      Failure{"refused_microphone", &aWord, engine::kMicrophoneRefused, 0,
                              "may not use the microphone"},
                      Failure{"silence", &nothing, "", 0, "No voice was heard"},
                      Failure{"talking_on", &talkingOn, "", 0, "without a pause"},
                      Failure{"shouted", &shouted, "", 0, "too loud"},
                      Failure{"full_disk", &aWord, "", ENOSPC, "the disk is full"}),
    [](const ::testing::TestParamInfo<Failure>& p) { return p.param.name; });

TEST_F(Recorder, ATakeStopsAtTwoAndAHalfSeconds) {
  auto r = make(talkingOn());
  r->begin("numberSnd17");
  framesIn(*r, VoiceRecorder::State::CountIn);
  const int listened = framesIn(*r, VoiceRecorder::State::Listening);
  EXPECT_NEAR(listened * kFrame, VoiceRecorder::kLongest, 2 * kFrame);
}

TEST_F(Recorder, AMicrophoneThatStopsSendingEndsTheTakeWithASentence) {
  for (const std::size_t sent : {std::size_t{0}, static_cast<std::size_t>(kRate / 2)}) {
    SCOPED_TRACE(sent);
    auto r = make({});
    mic_->sendsAtMost = sent;
    r->begin("numberSnd3");
    framesIn(*r, VoiceRecorder::State::CountIn);
    // As a page listens: frames take what has come, without waiting for more.
    VoiceRecorder::setLockstep(false);
    const int listened = framesIn(*r, VoiceRecorder::State::Listening);
    VoiceRecorder::setLockstep(true);
    EXPECT_NEAR(listened * kFrame, VoiceRecorder::kLongest + VoiceRecorder::kLateSamples,
                2 * kFrame);
    framesIn(*r, VoiceRecorder::State::Processing);
    EXPECT_EQ(r->state(), VoiceRecorder::State::Refused);
    EXPECT_NE(r->message().find("microphone is on"), std::string::npos) << r->message();
  }
}

TEST(RecordableLetters, AreOfferedWhereTheLanguageWritesInLatinLetters) {
  EXPECT_TRUE(offersLetters(13));   // en
  EXPECT_TRUE(offersLetters(19));   // fr
  EXPECT_TRUE(offersLetters(22));   // " hr", with its blank
  EXPECT_FALSE(offersLetters(41));  // ru
  EXPECT_FALSE(offersLetters(54));  // zh
  EXPECT_FALSE(offersLetters(2));   // ar
}

}  // namespace
}  // namespace zeffolo::testing

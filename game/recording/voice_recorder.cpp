/*
 * Runs a take as a state machine driven by update(): count-in, listening, then work on a thread.
 * Samples go from the microphone through update() into listen(), which measures them in short
 * blocks to find the end of the word and then moves the whole take into a worker job. The job
 * leaves its result in members under resultMutex_ and workerDone_ is raised; a later update() lets
 * finishWorker() join the thread, move the state on and call the owner back on the main thread.
 * One job runs at a time, and begin() and keep() do nothing meanwhile.
 */
#include "game/recording/voice_recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "engine/base/log.h"
#include "engine/voice/voice_clip.h"
#include "game/core/device_profile.h"
#include "game/core/my_voice.h"

namespace fs = std::filesystem;

namespace zeffolo {
namespace {

constexpr double kBlockSeconds = 0.01;
// A block is part of the word when it is this far over the room (the
// quietest block of the take so far), and over this level whatever the room.
constexpr double kOverRoom = 4.0;         // 12 dB
constexpr double kQuietestWord = 0.0056;  // -45 dBFS RMS

bool gLockstep = false;

double rms(const float* s, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * static_cast<double>(s[i]);
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace

VoiceRecorder::VoiceRecorder(std::unique_ptr<engine::Microphone> microphone, std::string folder)
    : microphone_(std::move(microphone)), folder_(std::move(folder)) {}

VoiceRecorder::~VoiceRecorder() {
  if (microphone_ && listening_) microphone_->close();
  // The job works on this object's members, so it must end before they go; destruction waits for
  // it.
  if (worker_.joinable()) worker_.join();
}

void VoiceRecorder::begin(const std::string& stem) {
  // Returning before stem_ is touched matters: the job started by keep() reads stem_ on its own
  // thread.
  if (workerBusy() || !isRecordableVoice(stem)) return;
  discard_ = false;
  stem_ = stem;
  message_.clear();
  heard_.clear();
  wordHeard_ = false;
  quietSince_ = 0;
  level_ = 0;
  if (!microphone_) {
    state_ = State::Refused;
    message_ = engine::kNoMicrophone;
    return;
  }
  if (listening_) microphone_->close();
  listening_ = false;
  std::string why;
  if (!microphone_->open(why)) {
    state_ = State::Refused;
    message_ = why;
    engine::log("My voice: %s", why.c_str());
    return;
  }
  listening_ = true;
  quietRms_ = 0;
  countIn_ = kCountInSeconds;
  state_ = State::CountIn;
}

int VoiceRecorder::countInLeft() const {
  if (state_ != State::CountIn) return 0;
  // Counts in steps of 0.5 s, rounded up: 1.5 gives 3, 1.0 gives 2, 0.4 gives 1. The max keeps 0
  // for "not counting".
  return std::max(1, static_cast<int>(std::ceil(countIn_ / (kCountInSeconds / 3.0f))));
}

void VoiceRecorder::setLockstep(bool on) {
  gLockstep = on;
}

void VoiceRecorder::update(float dt) {
  if (gLockstep && worker_.joinable()) {
    worker_.join();
    workerDone_ = true;
  }
  // Comes before the return below, because listening has already stopped while a take is processed
  // or saved.
  if (workerDone_.load()) finishWorker();
  if (!listening_ || !microphone_) return;
  if (std::string why = microphone_->failure(); !why.empty()) {
    microphone_->close();
    listening_ = false;
    level_ = 0;
    state_ = State::Refused;
    message_ = why;
    engine::log("My voice: %s", why.c_str());
    return;
  }
  std::vector<float> samples = microphone_->take();
  if (gLockstep && state_ == State::Listening) {
    // This frame's length of samples, no more and (within two seconds of
    // waiting) no fewer.
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    // At 48000 samples a second, a frame of 1/60 s wants 800. What came beyond that stays in
    // pending_ for the next frame.
    const std::size_t want = static_cast<std::size_t>(std::lround(dt * microphone_->rate()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (pending_.size() < want && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const std::vector<float> more = microphone_->take();
      pending_.insert(pending_.end(), more.begin(), more.end());
    }
    const std::size_t n = std::min(want, pending_.size());
    samples.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (!samples.empty()) {
    const double r = rms(samples.data(), samples.size());
    // Silence has no logarithm, so it is set to -120 dB, which the clamp turns into 0. An RMS of
    // 0.1 is -20 dB and shows as about 0.67.
    const double db = r > 0 ? 20.0 * std::log10(r) : -120.0;
    level_ = static_cast<float>(std::clamp((db + 60.0) / 60.0, 0.0, 1.0));
  }
  if (state_ == State::CountIn) {
    // The count waits for a microphone that is still being allowed.
    if (microphone_->ready()) countIn_ -= dt;
    if (countIn_ <= 0) {
      // Listening starts after the count: what it hears first is the take's start.
      state_ = State::Listening;
      // Throws away what arrived during the count-in, so that it does not open the take.
      microphone_->take();
      pending_.clear();
      listenedFor_ = 0;
      microphone_->resume();
    }
  } else if (state_ == State::Listening) {
    listenedFor_ += static_cast<double>(dt);
    listen(samples, listenedFor_ >= kLongest + kLateSamples);
  }
}

void VoiceRecorder::listen(const std::vector<float>& samples, bool timeUp) {
  const int rate = microphone_->rate();
  const std::size_t block = static_cast<std::size_t>(kBlockSeconds * rate);
  const std::size_t longest = static_cast<std::size_t>(kLongest * rate);
  // Starts again at the first block not yet measured in full. With blocks of 480 and 1000 samples
  // heard, that is 960: the 40 left over are measured once their block is complete.
  std::size_t from = heard_.size() - heard_.size() % block;
  heard_.insert(heard_.end(), samples.begin(), samples.end());
  if (heard_.size() > longest) heard_.resize(longest);
  for (; from + block <= heard_.size(); from += block) {
    // The room is the quietest block heard so far; the word stands out of it.
    const double r = rms(&heard_[from], block);
    // Zero means "not measured yet", hence the tiny floor: after pure silence a stored 0 would let
    // the next block, even a loud one, pass for the room. A block that sets a new minimum cannot
    // be four times over it, so the first block never counts as the word.
    if (quietRms_ <= 0 || r < quietRms_) quietRms_ = std::max(r, 1e-6);
    if (r >= std::max(quietRms_ * kOverRoom, kQuietestWord)) {
      wordHeard_ = true;
      // The end of the last loud block, as a sample index. Each further loud block moves it on, so
      // a short gap inside a word does not end the take.
      quietSince_ = from + block;
    }
  }
  const bool quietLongEnough =
      wordHeard_ && heard_.size() >= quietSince_ + static_cast<std::size_t>(kQuietAfterWord * rate);
  // Three things end the listening: enough quiet after a word, a full 2.5 s of samples, or the
  // time limit from update() when samples fail to come.
  if (!quietLongEnough && heard_.size() < longest && !timeUp) return;

  microphone_->close();
  listening_ = false;
  level_ = 0;
  // Still talking at the end: no word to cut out of it.
  if (!quietLongEnough && wordHeard_ && quietSince_ + block * 10 > longest) {
    state_ = State::Refused;
    message_ =
        "That went on for the whole 2.5 seconds without a pause. Say just the one word, then stop.";
    heard_.clear();
    engine::log("My voice: %s refused: talking on", stem_.c_str());
    return;
  }
  state_ = State::Processing;
  std::vector<float> take = std::move(heard_);
  heard_.clear();
  // The counter gives each take of this recorder a file name of its own, so a new preview does not
  // overwrite one that may still be playing. The name is made here, on the main thread, and handed
  // to the job by value.
  const std::string preview =
      (fs::path(folder_) / ("." + stem_ + ".preview-" + std::to_string(++previews_) + ".wav.tmp"))
          .string();
  startWorker([this, take = std::move(take), rate, preview] {
    engine::VoiceClipResult r = engine::processVoiceClip(take, rate);
    // Taken only after the slow processing, to guard just the handing over of the result.
    std::lock_guard lock(resultMutex_);
    if (!r.ok()) {
      resultOk_ = false;
      resultWhy_ = r.why;
      return;
    }
    takeBytes_ = engine::encodeWav16(r.clip);
    // The take is played back from a file of its own, which the next start
    // clears away whatever happens to it.
    std::error_code ec;
    fs::create_directories(folder_, ec);
    FILE* f = std::fopen(preview.c_str(), "wb");
    const bool written =
        f && std::fwrite(takeBytes_.data(), 1, takeBytes_.size(), f) == takeBytes_.size();
    // Closing can fail too, when buffered bytes reach a full disk only then. The file is closed
    // even after a short write.
    const bool closed = f && std::fclose(f) == 0;
    resultOk_ = written && closed;
    resultPath_ = preview;
    if (!resultOk_) {
      fs::remove(preview, ec);
      resultWhy_ =
          "The recording could not be played back: the disk may be full. Free some space, then "
          "try again. Your earlier recordings are kept.";
    }
  });
}

void VoiceRecorder::keep() {
  if (state_ != State::Review || workerBusy()) return;
  state_ = State::Saving;
  // Read on the main thread and given to the job. finishWorker() reports one more: from 2, the
  // kept take becomes 3.
  const int generation = MyVoice::shared().generationOf(stem_);
  startWorker([this, generation] {
    std::lock_guard lock(resultMutex_);
    const TakeWritten w = MyVoice::writeTake(folder_, stem_, generation, takeBytes_);
    resultOk_ = w.ok;
    resultWhy_ = w.why;
    resultPath_ = w.path;
  });
}

void VoiceRecorder::again() {
  if (state_ != State::Review && state_ != State::Refused) return;
  begin(stem_);
}

void VoiceRecorder::cancel() {
  if (listening_ && microphone_) microphone_->close();
  listening_ = false;
  level_ = 0;
  // Remembers that a running job's result is unwanted; the job itself is not stopped.
  discard_ = workerBusy();
  state_ = State::Idle;
}

void VoiceRecorder::startWorker(std::function<void()> job) {
  // A finished thread still has to be joined: assigning over a joinable std::thread ends the
  // program.
  if (worker_.joinable()) worker_.join();
  workerDone_ = false;
#ifdef __EMSCRIPTEN__
  // A page has no threads: the job runs in this frame, which on this screen
  // moves nothing (the take has just ended, or "Keep" was tapped).
  job();
  workerDone_ = true;
  return;
#endif
  worker_ = std::thread([this, job = std::move(job)] {
    job();
    // Raised last, once the result is complete, since update() acts on it without waiting.
    workerDone_ = true;
  });
}

bool VoiceRecorder::workerBusy() const {
  return worker_.joinable() && !workerDone_.load();
}

void VoiceRecorder::finishWorker() {
  // Without threads there is nothing to join here, only a result to collect.
  if (worker_.joinable()) worker_.join();
  workerDone_ = false;
  bool ok;
  std::string why, path;
  {
    // Copied out so that the lock is released before the callbacks below run.
    std::lock_guard lock(resultMutex_);
    ok = resultOk_;
    why = resultWhy_;
    path = resultPath_;
  }
  if (discard_) {
    // Cancelled while the worker ran: what it made is not used.
    discard_ = false;
    return;
  }
  if (state_ == State::Processing) {
    if (!ok) {
      state_ = State::Refused;
      message_ = why;
      engine::log("My voice: %s refused: %s", stem_.c_str(), why.c_str());
      return;
    }
    // Set before the callback, so that the owner already finds the new state.
    state_ = State::Review;
    if (onReview) onReview(path);
  } else if (state_ == State::Saving) {
    if (!ok) {
      state_ = State::Refused;
      message_ = why;
      return;
    }
    const int generation = MyVoice::shared().generationOf(stem_) + 1;
    state_ = State::Idle;
    if (onKept) onKept(stem_, generation, path);
  } else {
    // Cancelled while the worker ran: what it made is not used.
    state_ = State::Idle;
  }
}

bool offersLetters(int languageId) {
  // An id outside the table gets the letters, and the table is not read for it.
  if (languageId < 0 || languageId >= kLanguageCount) return true;
  // The code is compared whole, after leading spaces are dropped: " ru" counts as "ru" and gets no
  // letters.
  std::string_view code = languageCodes()[languageId];
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  static constexpr std::string_view kOtherScripts[] = {
      "ar", "be", "bg", "bn", "el", "fa", "he", "hi", "ja", "ka", "kn", "ko",
      "mk", "mr", "pa", "ru", "sr", "ta", "te", "th", "uk", "ur", "zh"};
  for (std::string_view other : kOtherScripts) {
    if (code == other) return false;
  }
  return true;
}

}  // namespace zeffolo

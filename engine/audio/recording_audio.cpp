#include "engine/audio/recording_audio.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/audio/detail/audio_events.h"
#include "engine/audio/detail/sound_decoder.h"
#include "engine/base/events.h"
#include "engine/base/files.h"

namespace engine {
namespace {

// Only the length matters here; mono keeps the one decode per file small.
constexpr detail::PcmFormat kMeasureFormat{44100, 1};

// Lengths already measured by any recording device in this process, so that
// the many short-lived devices of a test run decode a long music track only
// once. A file that changed on disk (size or time) is measured again.
struct MeasuredFile {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  double seconds = 0;
};

std::mutex& measuredMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, MeasuredFile>& measured() {
  static std::map<std::string, MeasuredFile> files;
  return files;
}

std::optional<MeasuredFile> stampOf(const std::string& path) {
  std::error_code ec;
  MeasuredFile stamp;
  stamp.size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  stamp.modified = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return stamp;
}

std::optional<double> measuredBefore(const std::string& path,
                                     const std::optional<MeasuredFile>& stamp) {
  if (!stamp) return std::nullopt;
  std::lock_guard<std::mutex> lock(measuredMutex());
  auto it = measured().find(path);
  if (it == measured().end() || it->second.size != stamp->size ||
      it->second.modified != stamp->modified) {
    return std::nullopt;
  }
  return it->second.seconds;
}

void rememberMeasured(const std::string& path, std::optional<MeasuredFile> stamp, double seconds) {
  if (!stamp) return;
  stamp->seconds = seconds;
  std::lock_guard<std::mutex> lock(measuredMutex());
  measured()[path] = *stamp;
}

// Seconds of sound in the file at `path` (resolved), or nothing with the
// reason in `error`. Safe on any thread.
std::optional<double> measure(const std::string& path, std::string& error) {
  auto stamp = path.empty() ? std::nullopt : stampOf(path);
  if (auto seconds = measuredBefore(path, stamp)) return seconds;
  // Most sounds say their length in their header; decoding a whole sound
  // only to count its samples is most of a screen's build.
  // The header is at the start: only its first bytes are read for it,
  // the whole file only when it has no header to go by.
  constexpr std::size_t kHeaderBytes = 16 * 1024;
  auto bytes = path.empty() ? std::nullopt : readFileUpTo(path, kHeaderBytes);
  if (!bytes) {
    error = "no such file";
    return std::nullopt;
  }
  auto frames = detail::framesFromHeader(*bytes, kMeasureFormat.rate);
  if (!frames && bytes->size() == kHeaderBytes) {
    bytes = readFileUpTo(path, std::numeric_limits<std::size_t>::max());
    if (!bytes) {
      error = "no such file";
      return std::nullopt;
    }
    frames = detail::framesFromHeader(*bytes, kMeasureFormat.rate);
  }
  double seconds = 0.0;
  if (frames) {
    seconds = static_cast<double>(*frames) / kMeasureFormat.rate;
  } else {
    auto sound = detail::decodeSound(*bytes, kMeasureFormat, error);
    if (!sound) return std::nullopt;
    seconds = sound->seconds();
  }
  rememberMeasured(path, stamp, seconds);
  return seconds;
}

// A file name looked up in `folders` as Files does, on any thread.
std::string resolve(const std::string& name, const std::vector<std::string>& folders) {
  std::error_code ec;
  const std::filesystem::path p(name);
  if (name.empty()) return {};
  if (p.is_absolute()) return std::filesystem::is_regular_file(p, ec) ? name : std::string();
  for (const auto& folder : folders) {
    std::filesystem::path candidate = std::filesystem::path(folder) / p;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  if (folders.empty() && std::filesystem::is_regular_file(p, ec)) return name;
  return {};
}

}  // namespace

// Lengths read ahead, by name, each with the search paths it was found in.
struct RecordingAudio::Prepared {
  std::mutex mutex;
  std::map<std::string, std::pair<std::vector<std::string>, double>> lengths;
};

namespace {

// One thread that reads the lengths of files handed to prepareEffects, in
// order. Started by the first of them; at exit it stops after the file in hand.
class LengthReader {
 public:
  struct Job {
    std::weak_ptr<RecordingAudio::Prepared> into;
    std::vector<std::string> folders;
    std::string file;
  };

  static LengthReader& shared() {
    static LengthReader reader;
    return reader;
  }

  LengthReader() {
    // What the worker uses is made first, so that it is gone only after the
    // worker has stopped, at exit.
    (void)measuredMutex();
    (void)measured();
  }

  void push(std::vector<Job> jobs) {
    if (jobs.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
#endif
      for (auto& j : jobs) queue_.push_back(std::move(j));
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // Without threads there is no head start to give.
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
#else
    wake_.notify_one();
#endif
  }

  void waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

  ~LengthReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      if (!job.into.expired()) {
        std::string error;
        auto seconds = measure(resolve(job.file, job.folders), error);
        // A file that cannot be played is left to the play, which says so.
        if (seconds) {
          if (auto into = job.into.lock()) {
            std::lock_guard<std::mutex> hold(into->mutex);
            into->lengths[job.file] = {std::move(job.folders), *seconds};
          }
        }
      }
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

RecordingAudio::RecordingAudio(Clock clock)
    : clock_(std::move(clock)), prepared_(std::make_shared<Prepared>()) {}

void RecordingAudio::readEffectsAhead(const std::vector<std::string>& files) {
  const auto& folders = Files::shared().searchPaths();
  std::vector<LengthReader::Job> jobs;
  for (const auto& name : files) {
    std::string file = effectFileFor(name);
    if (folders == pathsSeen_ && byName_.count(file) != 0) continue;
    jobs.push_back({prepared_, folders, std::move(file)});
  }
  LengthReader::shared().push(std::move(jobs));
}

void RecordingAudio::waitForPreparedEffects() {
  LengthReader::shared().waitUntilIdle();
}

double RecordingAudio::now() const {
  return clock_ ? clock_() : eventClockNow();
}

void RecordingAudio::record(AudioCall call) {
  call.time = now();
  calls_.push_back(std::move(call));
}

std::optional<double> RecordingAudio::lengthOf(const std::string& file) {
  const auto& folders = Files::shared().searchPaths();
  if (folders != pathsSeen_) {
    byName_.clear();
    pathsSeen_ = folders;
  }
  if (auto it = byName_.find(file); it != byName_.end()) return it->second;
  {
    std::lock_guard<std::mutex> lock(prepared_->mutex);
    auto it = prepared_->lengths.find(file);
    if (it != prepared_->lengths.end() && it->second.first == folders) {
      byName_[file] = it->second.second;
      return it->second.second;
    }
  }
  std::string path = Files::shared().fullPathFor(file);
  if (auto it = lengths_.find(path); !path.empty() && it != lengths_.end()) {
    byName_[file] = it->second;
    return it->second;
  }
  std::string error;
  auto seconds = measure(path, error);
  if (!seconds) {
    detail::logCannotPlay(file, error);
    return std::nullopt;
  }
  lengths_[path] = *seconds;
  byName_[file] = *seconds;
  return seconds;
}

unsigned RecordingAudio::playEffect(const std::string& name, bool loop) {
  const std::string file = effectFileFor(name);
  unsigned id = 0;
  if (auto length = lengthOf(file)) {
    id = nextId_++;
    voices_.push_back(EffectVoice{id, file, loop, now(), *length, EffectVoice::kNever});
  }
  record({0, "playEffect", file, loop, id, 0});
  detail::emitEffect(file, id, loop);
  return id;
}

EffectVoice* RecordingAudio::voiceOf(unsigned id) {
  // Voices are kept in the order of their ids.
  auto it = std::lower_bound(voices_.begin(), voices_.end(), id,
                             [](const EffectVoice& v, unsigned wanted) { return v.id < wanted; });
  return it != voices_.end() && it->id == id ? &*it : nullptr;
}

const EffectVoice* RecordingAudio::effect(unsigned id) const {
  return const_cast<RecordingAudio*>(this)->voiceOf(id);
}

void RecordingAudio::stopEffect(unsigned id) {
  double t = now();
  if (EffectVoice* voice = voiceOf(id); voice && voice->soundsAt(t)) {
    voice->stoppedAt = t;
  }
  record({0, "stopEffect", {}, false, id, 0});
  detail::emitEffectStop(id);
}

void RecordingAudio::stopAllEffects() {
  double t = now();
  for (auto& voice : voices_) {
    if (voice.soundsAt(t)) voice.stoppedAt = t;
  }
  record({0, "stopAllEffects", {}, false, 0, 0});
  detail::emitEffectStopAll();
}

bool RecordingAudio::isEffectPlaying(unsigned id) const {
  const EffectVoice* voice = effect(id);
  return voice && voice->soundsAt(now());
}

void RecordingAudio::setEffectsVolume(float volume) {
  effectsVolume_ = detail::clampVolume(volume);
  effectsVolumeHistory_.emplace_back(now(), effectsVolume_);
  record({0, "setEffectsVolume", {}, false, 0, volume});
  detail::emitVolume("effects", effectsVolume_);
}

float RecordingAudio::effectsVolumeAt(double t) const {
  float volume = 1.0f;
  for (const auto& [when, value] : effectsVolumeHistory_) {
    if (when > t) break;
    volume = value;
  }
  return volume;
}

bool RecordingAudio::preloadEffect(const std::string& name) {
  const std::string file = effectFileFor(name);
  bool ok = lengthOf(file).has_value();
  record({0, "preloadEffect", file, false, 0, 0});
  return ok;
}

std::vector<EffectVoice> RecordingAudio::audibleEffectsAt(double t) const {
  std::vector<EffectVoice> heard;
  if (effectsVolumeAt(t) <= 0.0f) return heard;
  for (const auto& voice : voices_) {
    if (voice.soundsAt(t)) heard.push_back(voice);
  }
  return heard;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
  music_ = Music{};
  if (auto length = lengthOf(file)) {
    music_ = Music{true, file, loop, *length, 0, now(), false};
  }
  record({0, "playBackgroundMusic", file, loop, 0, 0});
  detail::emitMusic("play", file, loop);
}

void RecordingAudio::stopBackgroundMusic() {
  music_ = Music{};
  record({0, "stopBackgroundMusic", {}, false, 0, 0});
  detail::emitMusic("stop", {}, false);
}

void RecordingAudio::pauseBackgroundMusic() {
  if (music_.active && !music_.paused) {
    music_.playedBefore = musicPlayedAt(now());
    music_.paused = true;
  }
  record({0, "pauseBackgroundMusic", {}, false, 0, 0});
  detail::emitMusic("pause", {}, false);
}

void RecordingAudio::resumeBackgroundMusic() {
  if (music_.active && music_.paused) {
    music_.resumedAt = now();
    music_.paused = false;
  }
  record({0, "resumeBackgroundMusic", {}, false, 0, 0});
  detail::emitMusic("resume", {}, false);
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = detail::clampVolume(volume);
  record({0, "setBackgroundMusicVolume", {}, false, 0, volume});
  detail::emitVolume("music", musicVolume_);
}

double RecordingAudio::musicPlayedAt(double t) const {
  if (music_.paused) return music_.playedBefore;
  return music_.playedBefore + (t - music_.resumedAt);
}

bool RecordingAudio::isBackgroundMusicPlaying() const {
  if (!music_.active) return false;
  return music_.loop || musicPlayedAt(now()) < music_.length;
}

std::optional<std::string> RecordingAudio::audibleMusic() const {
  if (!isBackgroundMusicPlaying() || music_.paused || musicVolume_ <= 0.0f) return std::nullopt;
  return music_.file;
}

}  // namespace engine

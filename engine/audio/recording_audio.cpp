#include "engine/audio/recording_audio.h"

#include <filesystem>
#include <mutex>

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

}  // namespace

RecordingAudio::RecordingAudio(Clock clock) : clock_(std::move(clock)) {}

double RecordingAudio::now() const {
  return clock_ ? clock_() : eventClockNow();
}

void RecordingAudio::record(AudioCall call) {
  call.time = now();
  calls_.push_back(std::move(call));
}

std::optional<double> RecordingAudio::lengthOf(const std::string& file) {
  std::string path = Files::shared().fullPathFor(file);
  if (auto it = lengths_.find(path); !path.empty() && it != lengths_.end()) return it->second;
  auto stamp = path.empty() ? std::nullopt : stampOf(path);
  if (auto seconds = measuredBefore(path, stamp)) {
    lengths_[path] = *seconds;
    return seconds;
  }
  // Most sounds say their length in their header; decoding a whole sound
  // only to count its samples is most of a screen's build.
  // The header is at the start: only its first bytes are read for it,
  // the whole file only when it has no header to go by.
  constexpr std::size_t kHeaderBytes = 16 * 1024;
  auto bytes = Files::shared().readPrefix(file, kHeaderBytes);
  if (!bytes) {
    detail::logCannotPlay(file, "no such file");
    return std::nullopt;
  }
  auto frames = detail::framesFromHeader(*bytes, kMeasureFormat.rate);
  if (!frames && bytes->size() == kHeaderBytes) {
    bytes = Files::shared().readBytes(file);
    if (!bytes) {
      detail::logCannotPlay(file, "no such file");
      return std::nullopt;
    }
    frames = detail::framesFromHeader(*bytes, kMeasureFormat.rate);
  }
  double seconds = 0.0;
  if (frames) {
    seconds = static_cast<double>(*frames) / kMeasureFormat.rate;
  } else {
    std::string error;
    auto sound = detail::decodeSound(*bytes, kMeasureFormat, error);
    if (!sound) {
      detail::logCannotPlay(file, error);
      return std::nullopt;
    }
    seconds = sound->seconds();
  }
  lengths_[path] = seconds;
  rememberMeasured(path, stamp, seconds);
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

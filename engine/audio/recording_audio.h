// The audio device of tests and of the headless host: it plays nothing, but
// records every call with its time and knows what a listener would hear at
// any moment. It reads each file's length once (from its header, or by
// decoding it with the real device's decoder), so a file the real device
// cannot play fails here too, with the same log line and id 0.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace engine {

// One call made on the device, in the order made.
struct AudioCall {
  double time = 0;    // seconds on the device's clock
  std::string name;   // the method: "playEffect", "stopEffect", "stopAllEffects",
                      // "setEffectsVolume", "preloadEffect", "playBackgroundMusic",
                      // "stopBackgroundMusic", "pauseBackgroundMusic",
                      // "resumeBackgroundMusic", "setBackgroundMusicVolume"
  std::string file;   // play and preload calls
  bool loop = false;  // play calls
  unsigned id = 0;    // playEffect: the id it returned (0: failed); stopEffect: the id asked for
  float value = 0;    // volume calls: the volume asked for (before clamping)

  bool operator==(const AudioCall&) const = default;
};

// One effect that was started (ids that failed to play have none).
struct EffectVoice {
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  unsigned id = 0;
  std::string file;
  bool loop = false;
  double startedAt = 0;       // seconds on the device's clock
  double length = 0;          // seconds of sound in the file
  double stoppedAt = kNever;  // when stopEffect or stopAllEffects cut it

  // When it falls silent: its stop, or the end of the file if that comes first
  // (kNever for a loop that nobody stopped).
  double endsAt() const { return loop ? stoppedAt : std::min(stoppedAt, startedAt + length); }
  // Sounding during [startedAt, endsAt()), the effects volume aside.
  bool soundsAt(double t) const { return t >= startedAt && t < endsAt(); }
};

class RecordingAudio : public AudioEngine {
 public:
  using Clock = std::function<double()>;

  // `clock` gives the time in seconds (for instance the director's game
  // time); empty means engine::eventClockNow().
  explicit RecordingAudio(Clock clock = {});

  unsigned playEffect(const std::string& file, bool loop = false) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  bool isEffectPlaying(unsigned id) const override;
  void setEffectsVolume(float volume) override;
  float effectsVolume() const override { return effectsVolume_; }
  bool preloadEffect(const std::string& file) override;
  // Reads the lengths of these files on a worker thread; a play that comes
  // first reads its file itself, as without it. Not recorded as a call.
  void readEffectsAhead(const std::vector<std::string>& files) override;
  // Returns once every file handed to prepareEffects so far (by any
  // recording device) has been read: for tests.
  void waitForPreparedEffects() override;

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void setBackgroundMusicVolume(float volume) override;
  float backgroundMusicVolume() const override { return musicVolume_; }
  bool isBackgroundMusicPlaying() const override;

  // --- what tests read ---
  const std::vector<AudioCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

  // Every effect started, in order.
  const std::vector<EffectVoice>& effects() const { return voices_; }
  // The voice of `id`, or nullptr (0, unknown, or a failed play).
  const EffectVoice* effect(unsigned id) const;

  // Effects a listener hears at time t (now: the clock's current time): those
  // sounding then, unless the effects volume was 0 at that moment.
  std::vector<EffectVoice> audibleEffectsAt(double t) const;
  std::vector<EffectVoice> audibleEffects() const { return audibleEffectsAt(now()); }

  // The music file a listener hears now: none when no track plays, it is
  // paused, it has run out (without loop) or the music volume is 0.
  std::optional<std::string> audibleMusic() const;
  // The current track (empty when none) and whether it is paused.
  const std::string& musicFile() const { return music_.file; }
  bool isMusicPaused() const { return music_.active && music_.paused; }

  // Seconds of sound in `file`, read once and cached by name; nothing when
  // the file cannot be played (logged as by playEffect).
  std::optional<double> lengthOf(const std::string& file);

  double now() const;

  // Lengths the worker read ahead for a device (shared with its jobs).
  struct Prepared;

 private:
  struct Music {
    bool active = false;
    std::string file;
    bool loop = false;
    double length = 0;
    double playedBefore = 0;  // seconds played before the last resume
    double resumedAt = 0;
    bool paused = false;
  };

  void record(AudioCall call);
  EffectVoice* voiceOf(unsigned id);
  double musicPlayedAt(double t) const;
  float effectsVolumeAt(double t) const;

  Clock clock_;
  std::vector<AudioCall> calls_;
  std::vector<EffectVoice> voices_;
  std::map<std::string, double> lengths_;  // by resolved path
  // By name as played, for the search paths in pathsSeen_: a play after the
  // first asks the file system nothing.
  std::map<std::string, double> byName_;
  std::vector<std::string> pathsSeen_;
  std::shared_ptr<Prepared> prepared_;
  // (time, volume) at every change, to answer for past moments.
  std::vector<std::pair<double, float>> effectsVolumeHistory_;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  unsigned nextId_ = 1;
  Music music_;
};

}  // namespace engine

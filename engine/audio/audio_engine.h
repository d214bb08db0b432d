// The game's sound: short effects that overlap, and one background music
// track. Every call is made on the main thread.
//
// Effect ids: playEffect hands out a fresh id for every sound it starts (1, 2,
// 3, ... never reused), or 0 when it could not play. stopEffect(id) stops that
// one sound and nothing else: an id whose sound has ended, or whose channel
// now plays another sound, stops nothing. Stopping 0 does nothing, so a caller
// may keep and stop whatever playEffect returned.
//
// Files are named as the game names them ("balloon tap.mp3", blanks
// included) and resolved through engine::Files. A missing, empty or
// undecodable file gives one log line naming it and id 0 (music: one log line
// and no music); the game goes on.
//
// Volumes are 0..1 (values outside are clamped). Effects volume 0 silences
// every effect, playing or started later, without stopping any; music volume
// 0 mutes the music without stopping it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // The process-wide current device. Until a host or a test installs one it
  // is a RecordingAudio on the event clock, so code that makes sounds runs
  // anywhere, with or without a sound card.
  static AudioEngine& shared();
  // Installs `device` as the current one and returns the previous one (the
  // caller may keep it to restore it). nullptr goes back to the default
  // recording device. A host drops the real device (setShared(nullptr))
  // before it shuts SDL down.
  static std::shared_ptr<AudioEngine> setShared(std::shared_ptr<AudioEngine> device);

  // Which file an effect's name plays. The game may install a chooser (it
  // picks a spoken word in the player's language); an empty one, the
  // default, lets every name play itself. Every device asks effectFileFor
  // before it plays or preloads an effect, and records the chosen name.
  using EffectFileChooser = std::function<std::string(const std::string& file)>;
  static void setEffectFileChooser(EffectFileChooser chooser);
  static std::string effectFileFor(const std::string& file);

  // --- effects ---
  virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  // True while the sound of `id` is still playing (a looping one until it is
  // stopped), whatever the effects volume.
  virtual bool isEffectPlaying(unsigned id) const = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual float effectsVolume() const = 0;
  // Decodes a file ahead of its first play; false when it cannot be played.
  // Decoded effects stay cached by file for the life of the device.
  virtual bool preloadEffect(const std::string& file) = 0;
  // A head start for the sounds a screen is about to play (each name as
  // playEffect takes it): the device may read what it needs of them on a
  // worker, so that their first play costs the frame nothing. Nothing is
  // recorded or played, and a play gives the same result whether or not the
  // worker got there first. A listed sound whose file is missing is named in
  // the log once, when it is listed: a screen lists sounds (a praise, a
  // colour's word) that a visit may never play.
  void prepareEffects(const std::vector<std::string>& files);
  // Returns once what was handed to prepareEffects so far is ready: for tests.
  virtual void waitForPreparedEffects() {}

  // --- background music: one track at a time ---
  // Stops the current track and starts `file` (loop: again and again until
  // stopped). When `file` cannot be played the old track is stopped anyway.
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual float backgroundMusicVolume() const = 0;
  // True from play until stop or the end of a track that does not loop;
  // a paused track still counts as playing (as SDL_mixer reports it).
  virtual bool isBackgroundMusicPlaying() const = 0;

 protected:
  // The device's own head start for prepareEffects (every name as listed).
  // By default nothing.
  virtual void readEffectsAhead(const std::vector<std::string>& files) { (void)files; }
};

// Shorthand for AudioEngine::shared().
inline AudioEngine& audio() {
  return AudioEngine::shared();
}

}  // namespace engine

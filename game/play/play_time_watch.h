// Each play scene's clock of the day's play time. It counts the scene's
// frames into the day's count (a paused or hidden scene runs no frames, so
// that time is not counted), and when the time is up it waits for a calm
// moment of the game, at most a minute of play, then runs the gentle end:
// over kWindDownSeconds the balloons drift away, the night comes, the music
// fades and a calm voice says good night; then the rest screen.
//
// A layer, so that whatever pauses the scene's layers (the grown-up gate)
// pauses the count too.
#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace zeffolo {

class PlayScene;

class PlayTimeWatch : public engine::Layer {
 public:
  // Seconds of play after the limit before the end starts even though pops
  // go on; a count still running is waited for.
  static constexpr float kLongestWait = 60.0f;
  static constexpr float kWindDownSeconds = 8.0f;
  static constexpr float kVoiceAt = 2.0f;
  static constexpr float kMusicFadeSeconds = 6.0f;
  static constexpr const char* kRestVoice = "TIME TO REST.mp3";

  enum class Stage { Playing, Waiting, WindingDown, Done };

  static std::shared_ptr<PlayTimeWatch> create();
  bool init() override;
  void update(float dt) override;
  void onExit() override;

  Stage stage() const { return stage_; }
  // Seconds of play since the limit was reached (Waiting), or of the wind-down.
  float waited() const { return waited_; }
  float windDownTime() const { return windDown_; }

 private:
  PlayScene* host() const;
  void startWindDown(PlayScene& scene);
  void windDown(float dt);

  Stage stage_ = Stage::Playing;
  float waited_ = 0.0f;
  float windDown_ = 0.0f;
  float musicVolumeAtStart_ = 0.0f;
  bool voiceStarted_ = false;
};

}  // namespace zeffolo

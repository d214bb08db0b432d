#include "game/play/play_time_watch.h"

#include <algorithm>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/play_time.h"
#include "game/overlays/calm_mode.h"
#include "game/play/play_scene.h"

namespace zeffolo {

std::shared_ptr<PlayTimeWatch> PlayTimeWatch::create() {
  return engine::makeNode<PlayTimeWatch>();
}

bool PlayTimeWatch::init() {
  if (!engine::Layer::init()) return false;
  setName("PlayTimeWatch");
  scheduleUpdate();
  return true;
}

PlayScene* PlayTimeWatch::host() const {
  return dynamic_cast<PlayScene*>(parent());
}

void PlayTimeWatch::onExit() {
  // The scene stops running (left, or the settings screen over it): what
  // it counted is kept.
  commitPlayTime();
  engine::Layer::onExit();
}

void PlayTimeWatch::update(float dt) {
  PlayScene* scene = host();
  if (scene == nullptr) return;
  switch (stage_) {
    case Stage::Playing:
      countPlayTime(dt);
      if (playTimeIsUp()) {
        engine::log("Play time is up: waiting for a calm moment");
        stage_ = Stage::Waiting;
        waited_ = 0.0f;
        // A calm scene ends in this same frame.
        if (scene->isCalm()) startWindDown(*scene);
      }
      return;
    case Stage::Waiting:
      countPlayTime(dt);
      waited_ += dt;
      if (scene->isCalm() || (waited_ >= kLongestWait && !scene->isCounting()))
        startWindDown(*scene);
      return;
    case Stage::WindingDown:
      windDown(dt);
      return;
    case Stage::Done:
      return;
  }
}

void PlayTimeWatch::startWindDown(PlayScene& scene) {
  stage_ = Stage::WindingDown;
  windDown_ = 0.0f;
  commitPlayTime();
  musicVolumeAtStart_ = engine::audio().backgroundMusicVolume();
  scene.beginWindDown();
}

void PlayTimeWatch::windDown(float dt) {
  windDown_ += dt;
  auto& audio = engine::audio();
  // The music's volume is a function of the time since the start, so the
  // fade ends where it should whatever the frames were.
  const float left = std::clamp(1.0f - windDown_ / kMusicFadeSeconds, 0.0f, 1.0f);
  audio.setBackgroundMusicVolume(musicVolumeAtStart_ * left);
  if (!voiceStarted_ && windDown_ >= kVoiceAt) {
    voiceStarted_ = true;
    playVoice(kRestVoice);
  }
  if (windDown_ < kWindDownSeconds) return;
  stage_ = Stage::Done;
  audio.stopBackgroundMusic();
  // The next screen's music starts at the volume the switch gives.
  audio.setBackgroundMusicVolume(isBackground_SoundOn ? musicOnVolume() : 0.0f);
  // The night sky is the rest screen's too: it follows without a fade.
  if (auto rest = makeScreen(Screen::Rest)) {
    engine::Director::shared().replaceScene(rest);
  } else {
    engine::log("Play time: no rest screen; the night stays");
  }
}

}  // namespace zeffolo

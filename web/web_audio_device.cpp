// The sound device of the web page: the browser's Web Audio plays, and its
// decodeAudioData decodes every format the game ships (mp3, and AAC in
// m4a), so neither SDL2_mixer nor FFmpeg is built for the page. The page's
// script (Module.zeffoloAudio in web/zeffolo_page.js) holds the decoded
// buffers and the sources; this side keeps the ids, the volumes and the
// events, exactly as the desktop's device does, so the record of a run is
// the same whichever device played it.
//
// Browsers start a page's sound only after a tap. Until then effects are
// dropped (they belong to their moment) and the music waits, then starts;
// no timer of the game waits for the sound.
#include <emscripten.h>

#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/detail/audio_events.h"
#include "engine/audio/detail/sound_decoder.h"
#include "engine/base/files.h"

namespace engine {
namespace {

class WebAudio final : public AudioEngine {
 public:
  unsigned playEffect(const std::string& name, bool loop) override {
    const std::string file = effectFileFor(name);
    unsigned id = 0;
    const std::string path = pathOf(file);
    if (!path.empty()) {
      id = nextId_++;
      EM_ASM({ Module.zeffoloAudio.playEffect($0, UTF8ToString($1), !!$2); }, id, path.c_str(),
             loop ? 1 : 0);
    }
    detail::emitEffect(file, id, loop);
    return id;
  }

  void stopEffect(unsigned id) override {
    if (id != 0) EM_ASM({ Module.zeffoloAudio.stopEffect($0); }, id);
    detail::emitEffectStop(id);
  }

  void stopAllEffects() override {
    EM_ASM({ Module.zeffoloAudio.stopAllEffects(); });
    detail::emitEffectStopAll();
  }

  bool isEffectPlaying(unsigned id) const override {
    return id != 0 &&
           EM_ASM_INT({ return Module.zeffoloAudio.isEffectPlaying($0) ? 1 : 0; }, id) != 0;
  }

  void setEffectsVolume(float volume) override {
    effectsVolume_ = detail::clampVolume(volume);
    EM_ASM({ Module.zeffoloAudio.setVolume(0, $0); }, effectsVolume_);
    detail::emitVolume("effects", effectsVolume_);
  }
  float effectsVolume() const override { return effectsVolume_; }

  bool preloadEffect(const std::string& name) override {
    const std::string path = pathOf(effectFileFor(name));
    if (path.empty()) return false;
    EM_ASM({ Module.zeffoloAudio.preload(UTF8ToString($0)); }, path.c_str());
    return true;
  }

  void playBackgroundMusic(const std::string& file, bool loop) override {
    EM_ASM({ Module.zeffoloAudio.stopMusic(); });
    const std::string path = pathOf(file);
    musicPlaying_ = !path.empty();
    if (musicPlaying_) {
      EM_ASM({ Module.zeffoloAudio.playMusic(UTF8ToString($0), !!$1); }, path.c_str(),
             loop ? 1 : 0);
    }
    detail::emitMusic("play", file, loop);
  }

  void stopBackgroundMusic() override {
    EM_ASM({ Module.zeffoloAudio.stopMusic(); });
    musicPlaying_ = false;
    detail::emitMusic("stop", {}, false);
  }

  void pauseBackgroundMusic() override {
    EM_ASM({ Module.zeffoloAudio.pauseMusic(); });
    detail::emitMusic("pause", {}, false);
  }

  void resumeBackgroundMusic() override {
    EM_ASM({ Module.zeffoloAudio.resumeMusic(); });
    detail::emitMusic("resume", {}, false);
  }

  void setBackgroundMusicVolume(float volume) override {
    musicVolume_ = detail::clampVolume(volume);
    EM_ASM({ Module.zeffoloAudio.setVolume(1, $0); }, musicVolume_);
    detail::emitVolume("music", musicVolume_);
  }
  float backgroundMusicVolume() const override { return musicVolume_; }

  bool isBackgroundMusicPlaying() const override {
    // A track that does not loop has ended when the page says so.
    return musicPlaying_ && EM_ASM_INT({ return Module.zeffoloAudio.musicEnded() ? 0 : 1; }) != 0;
  }

 private:
  // The file's path in the page's file system; empty (after the one log
  // line every device gives) when there is nothing to play.
  static std::string pathOf(const std::string& file) {
    std::string path = Files::shared().fullPathFor(file);
    if (path.empty()) detail::logCannotPlay(file, "no such file");
    return path;
  }

  unsigned nextId_ = 1;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  bool musicPlaying_ = false;
};

}  // namespace

std::shared_ptr<AudioEngine> openAudioDevice(const AudioDeviceOptions&, RecordingAudio::Clock) {
  return std::make_shared<WebAudio>();
}

}  // namespace engine

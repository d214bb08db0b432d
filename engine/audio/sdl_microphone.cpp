#include "engine/audio/sdl_microphone.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
// Most samples held for the main thread (10 s): a take is 2.5 s at most.
constexpr std::size_t kMostHeld = kRate * 10;

class SdlMicrophone : public Microphone {
 public:
  ~SdlMicrophone() override { close(); }

  bool open(std::string& why) override {
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log("microphone: no audio: %s", SDL_GetError());
      why = kNoMicrophone;
      return false;
    }
    audioInit_ = true;
    // The dummy driver "records" silence: that is no microphone.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
      log("microphone: none on the \"dummy\" audio driver");
      why = kNoMicrophone;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioInit_ = false;
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlMicrophone::arrived;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
      const std::string error = SDL_GetError();
      const int inputs = SDL_GetNumAudioDevices(1);
      log("microphone: cannot open (%d inputs listed): %s", inputs, error.c_str());
      // A system that lists inputs but will not open one has said no.
      why = inputs > 0 ? kMicrophoneRefused : kNoMicrophone;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioInit_ = false;
      return false;
    }
    log("microphone: open on \"%s\"", SDL_GetCurrentAudioDriver());
    return true;
  }

  void resume() override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  }

  void close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // returns once the callback has ended
      device_ = 0;
    }
    if (audioInit_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioInit_ = false;
    }
    std::lock_guard lock(mutex_);
    held_.clear();
  }

  std::vector<float> take() override {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    out.swap(held_);
    return out;
  }

  int rate() const override { return kRate; }

 private:
  static void SDLCALL arrived(void* self, Uint8* stream, int len) {
    auto* mic = static_cast<SdlMicrophone*>(self);
    const std::size_t n = static_cast<std::size_t>(len) / sizeof(float);
    std::lock_guard lock(mic->mutex_);
    // Full (the main thread has not taken for seconds): what comes now is
    // dropped, not what came first, which holds the start of the word.
    const std::size_t at = mic->held_.size();
    const std::size_t room = kMostHeld > at ? kMostHeld - at : 0;
    const std::size_t kept = std::min(n, room);
    mic->held_.resize(at + kept);
    std::memcpy(mic->held_.data() + at, stream, kept * sizeof(float));
  }

  SDL_AudioDeviceID device_ = 0;
  bool audioInit_ = false;
  std::mutex mutex_;
  std::vector<float> held_;
};

}  // namespace

std::unique_ptr<Microphone> makeSdlMicrophone() {
  return std::make_unique<SdlMicrophone>();
}

}  // namespace engine

// The real device on SDL2_mixer (see audio_device.h).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/detail/audio_events.h"
#include "engine/audio/detail/sound_cache.h"
#include "engine/audio/detail/sound_decoder.h"
#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Channel 0 is kept back from effects for music that SDL2_mixer cannot
// stream itself; effects use channels 1 and up.
constexpr int kMusicChannel = 0;

int mixerVolume(float volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// A chunk that owns its samples: Mix_FreeChunk releases both with SDL_free.
Mix_Chunk* makeChunk(const detail::DecodedSound& sound) {
  std::size_t bytes = sound.samples.size() * sizeof(std::int16_t);
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes));
  if (!chunk || !buffer) {
    SDL_free(chunk);
    SDL_free(buffer);
    return nullptr;
  }
  std::memcpy(buffer, sound.samples.data(), bytes);
  chunk->allocated = 1;
  chunk->abuf = buffer;
  chunk->alen = static_cast<Uint32>(bytes);
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

bool deviceOpen = false;  // SDL2_mixer holds one device per process

class MixerAudio final : public AudioEngine {
 public:
  static std::shared_ptr<MixerAudio> open(const AudioDeviceOptions& options, std::string& error);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  unsigned playEffect(const std::string& file, bool loop = false) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  bool isEffectPlaying(unsigned id) const override;
  void setEffectsVolume(float volume) override;
  float effectsVolume() const override { return effectsVolume_; }
  bool preloadEffect(const std::string& file) override;
  void readEffectsAhead(const std::vector<std::string>& files) override;
  void waitForPreparedEffects() override;

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void setBackgroundMusicVolume(float volume) override;
  float backgroundMusicVolume() const override { return musicVolume_; }
  bool isBackgroundMusicPlaying() const override;

 private:
  // Which sound a channel plays: its generation grows with every sound
  // started on it, so an id kept from an earlier sound no longer matches.
  struct Slot {
    int channel = -1;
    unsigned generation = 0;
  };

  MixerAudio(detail::PcmFormat format, int channels, std::size_t decodedBytes)
      : format_(format),
        generations_(static_cast<std::size_t>(channels), 0),
        chunks_(
            decodedBytes, [this](Mix_Chunk* chunk) { return sounding(chunk); }, Mix_FreeChunk) {}

  Mix_Chunk* chunkFor(const std::string& file);
  std::optional<detail::DecodedSound> takePrepared(const std::string& path);
  void decodeAhead();
  int startOnFreeChannel(Mix_Chunk* chunk, bool loop);
  bool grantChannels();
  void applyVolumes();
  void startMusic(const std::string& file, bool loop);
  void haltMusic();
  const Slot* liveSlot(unsigned id) const;

  detail::PcmFormat format_;
  std::vector<unsigned> generations_;         // by channel; [0] is the music channel's
  std::unordered_map<unsigned, Slot> slots_;  // id -> where it plays; at most one per channel
  std::vector<unsigned> idOnChannel_;
  bool sounding(const Mix_Chunk* chunk) const;

  // Decoded effects by resolved path; the bound is set when the device opens.
  detail::SoundCache<Mix_Chunk*> chunks_;
  unsigned nextId_ = 1;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;

  // The current track: streamed (music_, reading musicBytes_) or decoded
  // whole onto the music channel (musicChunk_).
  Mix_Music* music_ = nullptr;
  std::vector<std::uint8_t> musicBytes_;
  Mix_Chunk* musicChunk_ = nullptr;

  // Effects decoded ahead on a worker (prepareEffects), by resolved path,
  // until their first play moves them into chunks_. Bounded like chunks_:
  // past the bound the ones decoded first go (they are decoded again when
  // played). A file that fails is left to its play, which says so.
  struct Ready {
    std::string path;
    detail::DecodedSound sound;
  };
  std::mutex aheadMutex_;
  std::condition_variable aheadWake_;
  std::condition_variable aheadDone_;
  std::deque<std::string> aheadQueue_;  // paths waiting for the worker
  std::string aheadInHand_;             // the path the worker decodes now
  std::deque<Ready> ready_;
  std::size_t readyBytes_ = 0;
  std::size_t readyLimit_ = 0;
  bool aheadStop_ = false;
  std::thread aheadThread_;
};

std::shared_ptr<MixerAudio> MixerAudio::open(const AudioDeviceOptions& options,
                                             std::string& error) {
  if (deviceOpen) {
    error = "a sound device is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // The format stays 16-bit (the decoder's); rate and channels may follow
  // the device.
  auto openWith = [&](int frames) {
    return Mix_OpenAudioDevice(
               options.frequency, AUDIO_S16SYS, options.channels, frames, nullptr,
               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) == 0;
  };
  constexpr int kFallbackFrames = 1024;
  bool opened = openWith(options.bufferFrames);
  // A device that is there but refuses a short buffer gets the longer one;
  // without any device there is nothing to try again.
  if (!opened && options.bufferFrames < kFallbackFrames && SDL_GetNumAudioDevices(0) > 0) {
    opened = openWith(kFallbackFrames);
  }
  if (!opened) {
    error = Mix_GetError();
    Mix_Quit();
    // The audio subsystem is left for SDL_Quit: shutting down a driver that
    // found no card blocks for a tenth of a second, here at the start.
    return nullptr;
  }
  int rate = 0;
  int channels = 0;
  Uint16 sampleFormat = 0;
  Mix_QuerySpec(&rate, &sampleFormat, &channels);
  if (sampleFormat != AUDIO_S16SYS || rate <= 0 || channels <= 0 || channels > 8) {
    error = engine::format("the device offers no 16-bit output (format 0x%x, %d Hz, %d channels)",
                           sampleFormat, rate, channels);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int mixChannels = std::clamp(options.effectChannels, 1, kMaxEffectChannels) + 1;
  Mix_AllocateChannels(mixChannels);
  Mix_ReserveChannels(1);
  deviceOpen = true;
  std::shared_ptr<MixerAudio> device(
      new MixerAudio({rate, channels}, mixChannels, options.decodedBytes));
  device->idOnChannel_.assign(static_cast<std::size_t>(mixChannels), 0);
  device->readyLimit_ = options.decodedBytes;
  device->applyVolumes();
  return device;
}

MixerAudio::~MixerAudio() {
  {
    std::lock_guard<std::mutex> lock(aheadMutex_);
    aheadStop_ = true;
    aheadQueue_.clear();
  }
  aheadWake_.notify_one();
  if (aheadThread_.joinable()) aheadThread_.join();
  Mix_HaltChannel(-1);
  haltMusic();
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

void MixerAudio::readEffectsAhead(const std::vector<std::string>& files) {
  std::vector<std::string> paths;
  for (const auto& name : files) {
    std::string path = Files::shared().fullPathFor(effectFileFor(name));
    if (!path.empty() && !chunks_.contains(path)) paths.push_back(std::move(path));
  }
  if (paths.empty()) return;
  {
    std::lock_guard<std::mutex> lock(aheadMutex_);
    for (auto& path : paths) {
      const bool known =
          path == aheadInHand_ ||
          std::find(aheadQueue_.begin(), aheadQueue_.end(), path) != aheadQueue_.end() ||
          std::any_of(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.path == path; });
      if (!known) aheadQueue_.push_back(std::move(path));
    }
    if (!aheadThread_.joinable()) aheadThread_ = std::thread([this] { decodeAhead(); });
  }
  aheadWake_.notify_one();
}

void MixerAudio::waitForPreparedEffects() {
  std::unique_lock<std::mutex> lock(aheadMutex_);
  aheadDone_.wait(lock, [this] { return aheadQueue_.empty() && aheadInHand_.empty(); });
}

void MixerAudio::decodeAhead() {
  std::unique_lock<std::mutex> lock(aheadMutex_);
  for (;;) {
    aheadWake_.wait(lock, [this] { return aheadStop_ || !aheadQueue_.empty(); });
    if (aheadStop_) return;
    aheadInHand_ = std::move(aheadQueue_.front());
    aheadQueue_.pop_front();
    const std::string path = aheadInHand_;
    lock.unlock();
    std::optional<detail::DecodedSound> sound;
    {
      std::ifstream in(path, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
      std::string error;
      if (in || in.eof()) sound = detail::decodeSound(bytes, format_, error);
    }
    lock.lock();
    aheadInHand_.clear();
    if (sound) {
      readyBytes_ += sound->samples.size() * sizeof(std::int16_t);
      ready_.push_back(Ready{path, std::move(*sound)});
      while (readyBytes_ > readyLimit_ && ready_.size() > 1) {
        readyBytes_ -= ready_.front().sound.samples.size() * sizeof(std::int16_t);
        ready_.pop_front();
      }
    }
    aheadDone_.notify_all();
  }
}

std::optional<detail::DecodedSound> MixerAudio::takePrepared(const std::string& path) {
  std::unique_lock<std::mutex> lock(aheadMutex_);
  // Still waiting: this play decodes it itself. In hand: waited for, as
  // decoding it here would take as long.
  std::erase(aheadQueue_, path);
  aheadDone_.wait(lock, [&] { return aheadInHand_ != path; });
  auto it =
      std::find_if(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.path == path; });
  if (it == ready_.end()) return std::nullopt;
  detail::DecodedSound sound = std::move(it->sound);
  readyBytes_ -= sound.samples.size() * sizeof(std::int16_t);
  ready_.erase(it);
  return sound;
}

Mix_Chunk* MixerAudio::chunkFor(const std::string& file) {
  std::string path = Files::shared().fullPathFor(file);
  if (path.empty()) path = file;
  if (Mix_Chunk* kept = chunks_.find(path)) return kept;
  std::string error;
  auto sound = takePrepared(path);
  if (!sound) sound = detail::loadSound(file, format_, error);
  Mix_Chunk* chunk = sound ? makeChunk(*sound) : nullptr;
  if (!chunk) {
    detail::logCannotPlay(file, sound ? "out of memory" : error);
    return nullptr;
  }
  return chunks_.add(path, chunk, chunk->alen);
}

bool MixerAudio::sounding(const Mix_Chunk* chunk) const {
  for (int channel = 0; channel < static_cast<int>(generations_.size()); ++channel) {
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
  }
  return false;
}

void MixerAudio::applyVolumes() {
  for (int channel = 1; channel < static_cast<int>(generations_.size()); ++channel) {
    Mix_Volume(channel, mixerVolume(effectsVolume_));
  }
  Mix_Volume(kMusicChannel, mixerVolume(musicVolume_));
  Mix_VolumeMusic(mixerVolume(musicVolume_));
}

bool MixerAudio::grantChannels() {
  int have = static_cast<int>(generations_.size());
  if (have - 1 >= kMaxEffectChannels) return false;
  int want = std::min(have * 2, kMaxEffectChannels + 1);
  Mix_AllocateChannels(want);
  generations_.resize(static_cast<std::size_t>(want), 0);
  idOnChannel_.resize(static_cast<std::size_t>(want), 0);
  applyVolumes();
  return true;
}

int MixerAudio::startOnFreeChannel(Mix_Chunk* chunk, bool loop) {
  for (;;) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0) return channel;
    if (!grantChannels()) return -1;
  }
}

unsigned MixerAudio::playEffect(const std::string& name, bool loop) {
  const std::string file = effectFileFor(name);
  unsigned id = 0;
  if (Mix_Chunk* chunk = chunkFor(file)) {
    int channel = startOnFreeChannel(chunk, loop);
    if (channel < 0) {
      detail::logCannotPlay(file,
                            engine::format("all %d effect channels are busy", kMaxEffectChannels));
    } else {
      auto c = static_cast<std::size_t>(channel);
      slots_.erase(idOnChannel_[c]);  // that sound has ended or been cut: its id is stale now
      id = nextId_++;
      slots_[id] = Slot{channel, ++generations_[c]};
      idOnChannel_[c] = id;
    }
  }
  detail::emitEffect(file, id, loop);
  return id;
}

const MixerAudio::Slot* MixerAudio::liveSlot(unsigned id) const {
  auto it = slots_.find(id);
  if (it == slots_.end()) return nullptr;
  const Slot& slot = it->second;
  return generations_[static_cast<std::size_t>(slot.channel)] == slot.generation ? &slot : nullptr;
}

void MixerAudio::stopEffect(unsigned id) {
  if (const Slot* slot = liveSlot(id)) Mix_HaltChannel(slot->channel);
  detail::emitEffectStop(id);
}

void MixerAudio::stopAllEffects() {
  // Channel by channel: halting all (-1) would also cut music on channel 0.
  for (int channel = 1; channel < static_cast<int>(generations_.size()); ++channel)
    Mix_HaltChannel(channel);
  detail::emitEffectStopAll();
}

bool MixerAudio::isEffectPlaying(unsigned id) const {
  const Slot* slot = liveSlot(id);
  return slot && Mix_Playing(slot->channel) != 0;
}

void MixerAudio::setEffectsVolume(float volume) {
  effectsVolume_ = detail::clampVolume(volume);
  applyVolumes();
  detail::emitVolume("effects", effectsVolume_);
}

bool MixerAudio::preloadEffect(const std::string& name) {
  const std::string file = effectFileFor(name);
  return chunkFor(file) != nullptr;
}

void MixerAudio::haltMusic() {
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  musicBytes_.clear();
  if (musicChunk_) {
    Mix_HaltChannel(kMusicChannel);
    Mix_FreeChunk(musicChunk_);
    musicChunk_ = nullptr;
  }
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
  haltMusic();
  startMusic(file, loop);
  detail::emitMusic("play", file, loop);
}

void MixerAudio::startMusic(const std::string& file, bool loop) {
  auto bytes = Files::shared().readBytes(file);
  if (!bytes || bytes->empty()) {
    detail::logCannotPlay(file, bytes ? "the file is empty" : "no such file");
    return;
  }
  musicBytes_ = std::move(*bytes);
  // Mix_Music streams from the bytes, which stay in musicBytes_ until it is freed.
  SDL_RWops* source = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
  music_ = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
  if (music_) {
    // Mix_PlayMusic counts plays: -1 is for ever, 1 is once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) == 0) return;
    detail::logCannotPlay(file, Mix_GetError());
    haltMusic();
    return;
  }
  musicBytes_.clear();
  // Not a format SDL2_mixer streams (AAC in m4a): decode it whole instead.
  std::string error;
  auto sound = detail::loadSound(file, format_, error);
  musicChunk_ = sound ? makeChunk(*sound) : nullptr;
  if (!musicChunk_) {
    detail::logCannotPlay(file, sound ? "out of memory" : error);
    return;
  }
  if (Mix_PlayChannel(kMusicChannel, musicChunk_, loop ? -1 : 0) < 0) {
    detail::logCannotPlay(file, Mix_GetError());
    haltMusic();
  }
}

void MixerAudio::stopBackgroundMusic() {
  haltMusic();
  detail::emitMusic("stop", {}, false);
}

void MixerAudio::pauseBackgroundMusic() {
  if (music_) Mix_PauseMusic();
  if (musicChunk_) Mix_Pause(kMusicChannel);
  detail::emitMusic("pause", {}, false);
}

void MixerAudio::resumeBackgroundMusic() {
  if (music_) Mix_ResumeMusic();
  if (musicChunk_) Mix_Resume(kMusicChannel);
  detail::emitMusic("resume", {}, false);
}

void MixerAudio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = detail::clampVolume(volume);
  applyVolumes();
  detail::emitVolume("music", musicVolume_);
}

bool MixerAudio::isBackgroundMusicPlaying() const {
  if (music_) return Mix_PlayingMusic() != 0;
  if (musicChunk_) return Mix_Playing(kMusicChannel) != 0;
  return false;
}

}  // namespace

std::shared_ptr<AudioEngine> openAudioDevice(const AudioDeviceOptions& options,
                                             RecordingAudio::Clock fallbackClock) {
  std::string error;
  if (auto device = MixerAudio::open(options, error)) return device;
  engine::log("audio: no sound device (%s); sounds are recorded, not played", error.c_str());
  return std::make_shared<RecordingAudio>(std::move(fallbackClock));
}

}  // namespace engine

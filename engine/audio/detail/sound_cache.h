// The decoded effects a device keeps for replay, bounded in bytes of
// samples. Past the bound the ones played longest ago go first; one that is
// sounding stays (its samples are being read), and so does the one just
// added, which is about to play. A sound let go is decoded again when next
// played. `Sound` is the device's handle (a pointer); the cache owns the
// handles it holds and gives each back through `release`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace engine::detail {

template <class Sound>
class SoundCache {
 public:
  SoundCache(std::size_t limitBytes, std::function<bool(Sound)> sounding,
             std::function<void(Sound)> release)
      : limit_(limitBytes), sounding_(std::move(sounding)), release_(std::move(release)) {}
  ~SoundCache() { clear(); }
  SoundCache(const SoundCache&) = delete;
  SoundCache& operator=(const SoundCache&) = delete;

  // The sound kept under `key`, now the one played last; null when none is.
  Sound find(const std::string& key) {
    auto it = sounds_.find(key);
    if (it == sounds_.end()) return Sound{};
    it->second.lastUse = ++uses_;
    return it->second.sound;
  }

  // Keeps `sound` (of `bytes` bytes) under `key`, then lets the oldest
  // others go while the total is over the bound. Returns the sound to play:
  // for a key held already, the one held (`sound` is released).
  Sound add(const std::string& key, Sound sound, std::size_t bytes) {
    auto [it, added] = sounds_.try_emplace(key, Entry{sound, bytes, ++uses_});
    if (!added) {
      release_(sound);
      it->second.lastUse = uses_;
      return it->second.sound;
    }
    bytes_ += bytes;
    trim(sound);
    return sound;
  }

  void clear() {
    for (auto& [key, entry] : sounds_) release_(entry.sound);
    sounds_.clear();
    bytes_ = 0;
  }

  std::size_t bytes() const { return bytes_; }
  std::size_t count() const { return sounds_.size(); }
  std::size_t limit() const { return limit_; }
  bool contains(const std::string& key) const { return sounds_.count(key) != 0; }

 private:
  struct Entry {
    Sound sound;
    std::size_t bytes;
    std::uint64_t lastUse;
  };

  void trim(Sound keep) {
    while (bytes_ > limit_) {
      auto oldest = sounds_.end();
      for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
        if (it->second.sound == keep || sounding_(it->second.sound)) continue;
        if (oldest == sounds_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
      }
      if (oldest == sounds_.end()) return;  // all that is left is sounding
      bytes_ -= oldest->second.bytes;
      release_(oldest->second.sound);
      sounds_.erase(oldest);
    }
  }

  std::size_t limit_;
  std::function<bool(Sound)> sounding_;
  std::function<void(Sound)> release_;
  std::map<std::string, Entry> sounds_;
  std::size_t bytes_ = 0;
  std::uint64_t uses_ = 0;
};

}  // namespace engine::detail

// Which animations play on a skeleton: numbered tracks, each with the entry
// playing now and the entries queued after it. Higher tracks are applied
// after lower ones, so they win where both key the same bone.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Skeleton;

struct TrackEntry {
  const Animation* animation = nullptr;
  bool loop = false;
  // Seconds of animation time since the entry started; negative while a
  // delay is still running out.
  float time = 0.0f;
  // For a queued entry: the time of the entry before it at which it starts.
  float startAt = 0.0f;

  // The animation's own time shown now: wrapped when looping, held at the
  // end otherwise.
  float animationTime() const;
};

class AnimationState {
 public:
  static constexpr int kMaxTracks = 16;

  // The animations are looked up in `data`, which the state keeps alive.
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Replaces what plays on the track (and drops what was queued there).
  // False, with a log line, for an unknown animation or track.
  bool setAnimation(int track, std::string_view name, bool loop);
  // Queues after the last entry of the track: it starts when that entry ends
  // (its duration; for a looping entry that plays now, the end of the loop
  // under way) plus `delay` seconds. On an empty track it starts after `delay`.
  bool addAnimation(int track, std::string_view name, bool loop, float delay = 0.0f);
  void clearTrack(int track);

  // Advances every track by dt seconds times the time scale.
  void update(float dt);
  // Poses the skeleton with what plays now (does not update world transforms).
  void apply(Skeleton& skeleton) const;

  // Multiplies the passing of time; 1 is normal speed. Negative or
  // non-finite values are ignored.
  void setTimeScale(float scale);
  float timeScale() const { return timeScale_; }

  // The entry playing on a track, or null.
  const TrackEntry* current(int track) const;
  std::size_t queuedCount(int track) const;

 private:
  struct Track {
    std::optional<TrackEntry> current;
    std::deque<TrackEntry> queue;
  };

  const Animation* find(int track, std::string_view name) const;
  void replaced(const Animation* animation);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  // Animations that were shown and have since been replaced (set over, or
  // handed over to a queued entry): the next apply puts what they keyed back
  // to the setup pose first, so a bone or slot the new animation does not key
  // is not left where the old one put it.
  mutable std::vector<const Animation*> replaced_;
  float timeScale_ = 1.0f;
};

}  // namespace engine

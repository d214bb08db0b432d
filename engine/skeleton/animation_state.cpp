/*
 * Plays named skeleton animations on numbered tracks, each with one current entry and a queue of
 * entries to follow it. Requests fill the tracks, update() advances each current entry's clock and
 * promotes followers, and apply() poses a skeleton from the result. Animations pushed out along
 * the way collect in replaced_, which the next apply() empties by putting their keyed values back
 * to setup before it poses anything.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton.h"

namespace engine {
namespace {

// The bone and slot values `animation` keys, back to the setup pose.
void resetKeyed(const Animation& animation, Skeleton& skeleton) {
  // The timeline indices are used unchecked, so the skeleton must have every bone and slot the
  // animation refers to.
  auto& bones = skeleton.bones();
  for (const auto& tl : animation.bones) {
    Bone& bone = bones[static_cast<size_t>(tl.bone)];
    const BoneData& setup = *bone.data;
    switch (tl.kind) {
      case BoneTimeline::Kind::Rotate:
        bone.rotation = setup.rotation;
        break;
      case BoneTimeline::Kind::Translate:
        bone.x = setup.x;
        bone.y = setup.y;
        break;
      case BoneTimeline::Kind::Scale:
        bone.scaleX = setup.scaleX;
        bone.scaleY = setup.scaleY;
        break;
    }
  }
  auto& slots = skeleton.slots();
  for (const auto& tl : animation.colors) {
    Slot& slot = slots[static_cast<size_t>(tl.slot)];
    slot.color = slot.data->color;
  }
  for (const auto& tl : animation.attachments) {
    skeleton.setAttachment(tl.slot, slots[static_cast<size_t>(tl.slot)].data->attachment);
  }
}

}  // namespace

float TrackEntry::animationTime() const {
  if (!animation || time <= 0.0f) return 0.0f;
  float duration = animation->duration;
  // A loop wraps: time 2.5 in a 1 s animation gives 0.5, and exactly 1.0 gives 0. Without looping
  // the last moment is held. A looping animation of zero length skips fmod, which would give NaN.
  if (loop && duration > 0.0f) return std::fmod(time, duration);
  return std::min(time, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

const Animation* AnimationState::find(int track, std::string_view name) const {
  if (track < 0 || track >= kMaxTracks) {
    log("Skeleton animation track %d is out of range (0-%d)", track, kMaxTracks - 1);
    return nullptr;
  }
  const Animation* anim = data_ ? data_->findAnimation(name) : nullptr;
  if (!anim) {
    std::string n(name);
    log("Skeleton animation not found: %s", n.c_str());
  }
  return anim;
}

// Several changes can come before one apply(), so each animation is listed once.
void AnimationState::replaced(const Animation* animation) {
  if (std::find(replaced_.begin(), replaced_.end(), animation) == replaced_.end())
    replaced_.push_back(animation);
}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  const Animation* anim = find(track, name);
  // An unknown name or bad track leaves what is playing, and its queue, untouched.
  if (!anim) return false;
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  Track& t = tracks_[static_cast<size_t>(track)];
  t.queue.clear();
  // An entry with negative time is still waiting out its delay and has posed nothing, so there is
  // nothing to reset.
  if (t.current && t.current->time >= 0.0f) replaced(t.current->animation);
  t.current = TrackEntry{anim, loop, 0.0f, 0.0f};
  return true;
}

bool AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* anim = find(track, name);
  if (!anim) return false;
  if (!std::isfinite(delay) || delay < 0.0f) delay = 0.0f;
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  Track& t = tracks_[static_cast<size_t>(track)];
  if (!t.current) {
    // The delay is stored as negative time: 0.5 s starts the clock at -0.5, and apply() skips the
    // entry until it reaches 0.
    t.current = TrackEntry{anim, loop, -delay, 0.0f};
    return true;
  }
  float end = 0.0f;
  if (t.queue.empty()) {
    const TrackEntry& cur = *t.current;
    float duration = cur.animation->duration;
    float now = std::max(cur.time, 0.0f);
    if (cur.loop) {
      // The end of the pass now running: 2 s long at time 4.5 gives 2 * (2 + 1) = 6.
      end = duration > 0.0f ? duration * (std::floor(now / duration) + 1.0f) : now;
    } else {
      // An entry already past its end hands over from now, not from the past.
      end = std::max(duration, now);
    }
  } else {
    // A queued entry counts as one pass even if it loops, because startAt is measured on its
    // predecessor's own clock.
    end = t.queue.back().animation->duration;
  }
  t.queue.push_back(TrackEntry{anim, loop, 0.0f, end + delay});
  return true;
}

void AnimationState::clearTrack(int track) {
  if (track >= 0 && static_cast<size_t>(track) < tracks_.size())
    tracks_[static_cast<size_t>(track)] = Track{};
}

void AnimationState::update(float dt) {
  float step = dt * timeScale_;
  // Written as a negated comparison so that NaN is turned away too.
  if (!(step > 0.0f) || !std::isfinite(step)) return;
  for (auto& t : tracks_) {
    if (!t.current) continue;
    t.current->time += step;
    // One long step may pass several short entries. The overshoot carries over: time 2.1 against
    // startAt 2.0 begins the next at 0.1.
    while (!t.queue.empty() && t.current->time >= t.queue.front().startAt) {
      float leftover = t.current->time - t.queue.front().startAt;
      if (t.current->time >= 0.0f) replaced(t.current->animation);
      t.current = t.queue.front();
      t.queue.pop_front();
      t.current->time = leftover;
    }
  }
}

void AnimationState::apply(Skeleton& skeleton) const {
  // Resetting after the tracks were posed would wipe values the new animations had just set.
  for (const Animation* animation : replaced_) resetKeyed(*animation, skeleton);
  replaced_.clear();
  for (const auto& t : tracks_) {
    if (t.current && t.current->time >= 0.0f)
      t.current->animation->apply(skeleton, t.current->animationTime());
  }
}

void AnimationState::setTimeScale(float scale) {
  if (std::isfinite(scale) && scale >= 0.0f) timeScale_ = scale;
}

const TrackEntry* AnimationState::current(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  const auto& t = tracks_[static_cast<size_t>(track)];
  // Points into the track itself, so don't keep it across calls that change tracks.
  return t.current ? &*t.current : nullptr;
}

std::size_t AnimationState::queuedCount(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return 0;
  return tracks_[static_cast<size_t>(track)].queue.size();
}

}  // namespace engine

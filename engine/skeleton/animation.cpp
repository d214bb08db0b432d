/*
 * Samples keyframed bone, colour and attachment timelines at a given time and writes the values
 * into a skeleton's pose; it also looks up skeleton parts and animations by name. Animation::apply
 * picks the pair of keys around the time through locate(), which asks the starting key's Curve for
 * the eased fraction, and then blends the pair. Bone values are built from the setup pose, not
 * from the current one, so applying the same time twice does not accumulate. A timeline needs at
 * least one key, and its keys must be in time order.
 */
#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {
namespace {

// One coordinate of a cubic curve whose ends are fixed at 0 and 1: the first end's term vanishes
// and the last one's is just t cubed.
float bezier(float p1, float p2, float t) {
  float u = 1.0f - t;
  return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

// Index of the key a stretch starts from and the eased fraction towards the
// next key; fraction 0 with the last (or first) key outside the keyed span.
template <typename Key>
std::pair<size_t, float> locate(const std::vector<Key>& keys, float time) {
  if (time <= keys.front().time) return {0, 0.0f};
  if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
  // Both ends are handled above, so this lands strictly inside the vector and keys[i + 1] exists.
  // Of several keys with the same time the last is taken, which keeps the divisor below positive.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
  size_t i = static_cast<size_t>(next - keys.begin()) - 1;
  const Key& k0 = keys[i];
  const Key& k1 = keys[i + 1];
  float t = (time - k0.time) / (k1.time - k0.time);
  return {i, k0.curve.apply(t)};
}

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Brings an angle into [-180, 180): 270 becomes 270 - 360 * floor(1.25) = -90, and 180 becomes
// -180.
float wrapDegrees(float d) {
  return d - 360.0f * std::floor((d + 180.0f) / 360.0f);
}

}  // namespace

float Curve::apply(float t) const {
  // The negated test also sends NaN to 0.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (type) {
    case Type::Linear:
      return t;
    case Type::Stepped:
      return t >= 1.0f ? 1.0f : 0.0f;
    case Type::Bezier: {
      // x(s) rises monotonically for control x in [0, 1] (the reader clamps
      // them), so bisection finds the one s with x(s) = t.
      float lo = 0.0f, hi = 1.0f;
      for (int i = 0; i < 32; ++i) {
        float mid = 0.5f * (lo + hi);
        if (bezier(cx1, cx2, mid) < t)
          lo = mid;
        else
          hi = mid;
      }
      // The parameter found from x, not the time fraction itself, goes into y to give the eased
      // value.
      return bezier(cy1, cy2, 0.5f * (lo + hi));
    }
  }
  return t;
}

// A slot beyond the end of this skin's list is an ordinary miss and gives null, like an unknown
// name.
const RegionAttachment* Skin::find(int slot, std::string_view attachmentName) const {
  if (slot < 0 || static_cast<size_t>(slot) >= attachments.size()) return nullptr;
  const auto& map = attachments[static_cast<size_t>(slot)];
  auto it = map.find(attachmentName);
  return it == map.end() ? nullptr : &it->second;
}

// Linear search; with duplicate names the first one wins, and -1 means not found.
int SkeletonData::findBoneIndex(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::findSlotIndex(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const BoneData* SkeletonData::findBone(std::string_view name) const {
  int i = findBoneIndex(name);
  return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
  for (const auto& s : skins) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (const auto& a : animations) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

void Animation::apply(Skeleton& skeleton, float time) const {
  auto& posed = skeleton.bones();
  for (const auto& tl : bones) {
    Bone& bone = posed[static_cast<size_t>(tl.bone)];
    const BoneData& setup = *bone.data;
    auto [i, f] = locate(tl.keys, time);
    const auto& k0 = tl.keys[i];
    // On the last key this is the same key again, so the blend below yields its value unchanged.
    const auto& k1 = tl.keys[std::min(i + 1, tl.keys.size() - 1)];
    switch (tl.kind) {
      case BoneTimeline::Kind::Rotate: {
        float delta = k1.a - k0.a;
        // From 350 to 10 degrees the plain difference is -340; wrapped it is +20, so the bone
        // turns the short way.
        if (tl.shortestPath) delta = wrapDegrees(delta);
        bone.rotation = setup.rotation + k0.a + delta * f;
        break;
      }
      case BoneTimeline::Kind::Translate:
        bone.x = setup.x + lerp(k0.a, k1.a, f);
        bone.y = setup.y + lerp(k0.b, k1.b, f);
        break;
      case BoneTimeline::Kind::Scale:
        // Scale keys are factors on the setup scale, while rotation and translation keys are
        // offsets added to it.
        bone.scaleX = setup.scaleX * lerp(k0.a, k1.a, f);
        bone.scaleY = setup.scaleY * lerp(k0.b, k1.b, f);
        break;
    }
  }

  auto& slots = skeleton.slots();
  for (const auto& tl : colors) {
    auto [i, f] = locate(tl.keys, time);
    const Color4F& c0 = tl.keys[i].color;
    const Color4F& c1 = tl.keys[std::min(i + 1, tl.keys.size() - 1)].color;
    // Colour keys replace the slot's colour outright; the setup colour plays no part.
    slots[static_cast<size_t>(tl.slot)].color = {lerp(c0.r, c1.r, f), lerp(c0.g, c1.g, f),
                                                 lerp(c0.b, c1.b, f), lerp(c0.a, c1.a, f)};
  }

  for (const auto& tl : attachments) {
    // Attachments switch at their key, never in between; before the first
    // key the slot shows its setup attachment (a loop that comes round again
    // does not keep the last key's one, nor show the first key's early).
    if (time < tl.keys.front().time) {
      skeleton.setAttachment(tl.slot, skeleton.data().slots[static_cast<size_t>(tl.slot)].attachment);
      continue;
    }
    auto next = std::upper_bound(
        tl.keys.begin(), tl.keys.end(), time,
        [](float t, const SlotAttachmentTimeline::Key& k) { return t < k.time; });
    // The check above guarantees a key at or before this time, so subtracting 1 cannot wrap below
    // zero.
    size_t i = static_cast<size_t>(next - tl.keys.begin()) - 1;
    const auto& shown = tl.keys[i].name;
    skeleton.setAttachment(tl.slot, shown ? std::string_view(*shown) : std::string_view());
  }
}

}  // namespace engine

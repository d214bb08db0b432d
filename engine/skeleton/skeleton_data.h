// Parsed skeleton: the setup pose, the skins with their region attachments
// and the animations. Immutable once read, so any number of skeleton nodes
// can share one SkeletonData (hold it by std::shared_ptr<const SkeletonData>).
//
// Units: lengths and positions in skeleton units (design units at scale 1),
// angles in degrees counter-clockwise (y up), times in seconds.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/atlas.h"

namespace engine {

struct BoneData {
  std::string name;
  int index = 0;    // in SkeletonData::bones; a parent always comes before its children
  int parent = -1;  // index, -1 for a root
  float length = 0.0f;
  float x = 0.0f, y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float shearX = 0.0f, shearY = 0.0f;
};

struct SlotData {
  std::string name;
  int index = 0;  // in SkeletonData::slots, which is also the drawing order
  int bone = 0;
  Color4F color;
  std::string attachment;  // shown in the setup pose; empty for none
  BlendMode blend = BlendMode::Alpha;
};

struct RegionAttachment {
  std::string name;
  std::string path;  // region name in the atlas (the attachment name unless given)
  float x = 0.0f, y = 0.0f, rotation = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float width = 0.0f, height = 0.0f;
  Color4F color;
  // A copy of the atlas region, so the data does not depend on the atlas
  // object living on; empty when the skeleton was read without an atlas.
  std::optional<AtlasRegion> region;
  // Corners in the bone's space, lower left, lower right, upper right,
  // upper left, and their texture coordinates.
  Vec2 offsets[4];
  Vec2 uvs[4];
};

struct Skin {
  std::string name;
  // Per slot index: attachment name -> attachment.
  std::vector<std::map<std::string, RegionAttachment, std::less<>>> attachments;

  const RegionAttachment* find(int slot, std::string_view name) const;
};

// Easing of the stretch from a key to the next one. Bézier control points
// are normalised: x is the fraction of the time, y that of the value.
struct Curve {
  enum class Type { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;

  // Fraction of the value reached at fraction `t` (0-1) of the time.
  float apply(float t) const;
};

struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale };
  struct Key {
    float time = 0.0f;
    float a = 0.0f;  // angle, or x
    float b = 0.0f;  // y (translate, scale)
    Curve curve;
  };
  Kind kind = Kind::Rotate;
  int bone = 0;
  // Rotations keyed as "angle" turn the short way between keys (such files
  // keep angles within +-180 and rely on it); "value" keys are taken as
  // written.
  bool shortestPath = false;
  std::vector<Key> keys;  // ordered by time, never empty
};

struct SlotColorTimeline {
  struct Key {
    float time = 0.0f;
    Color4F color;
    Curve curve;
  };
  int slot = 0;
  std::vector<Key> keys;
};

struct SlotAttachmentTimeline {
  struct Key {
    float time = 0.0f;
    std::optional<std::string> name;  // nothing hides the slot
  };
  int slot = 0;
  std::vector<Key> keys;
};

class Skeleton;

struct Animation {
  std::string name;
  float duration = 0.0f;  // the last key time
  std::vector<BoneTimeline> bones;
  std::vector<SlotColorTimeline> colors;
  std::vector<SlotAttachmentTimeline> attachments;

  // Poses `skeleton` at `time` seconds of this animation (already wrapped
  // or clamped). Values are set relative to the setup pose; bones and slots
  // without a timeline keep what they have.
  void apply(Skeleton& skeleton, float time) const;
};

struct SkeletonData {
  std::string fileName;  // for messages
  std::string hash, version;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // header box, informative

  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;
  std::vector<Animation> animations;

  int findBoneIndex(std::string_view name) const;  // -1 when absent
  int findSlotIndex(std::string_view name) const;
  const BoneData* findBone(std::string_view name) const;
  const Skin* findSkin(std::string_view name) const;
  const Skin* defaultSkin() const { return findSkin("default"); }
  const Animation* findAnimation(std::string_view name) const;
};

}  // namespace engine

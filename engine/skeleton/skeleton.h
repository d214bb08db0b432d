// One posed instance of a SkeletonData: bones with their current local pose
// and world transform, slots with their colour and attachment.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;

  // Local pose in the parent bone's space (animated). Degrees
  // counter-clockwise, skeleton units.
  float x = 0.0f, y = 0.0f, rotation = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f, shearX = 0.0f, shearY = 0.0f;

  // World transform in the skeleton's space (a skeleton node's own space),
  // valid after Skeleton::updateWorldTransform:
  //   worldPoint = (a·lx + b·ly + worldX, c·lx + d·ly + worldY)
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
  float worldX = 0.0f, worldY = 0.0f;

  const std::string& name() const { return data->name; }
  float worldScaleX() const;
  float worldScaleY() const;
  float worldRotationX() const;  // degrees counter-clockwise
  Vec2 localToWorld(Vec2 local) const {
    return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
  }

  // The cosines and sines of the last angles the world transform was built
  // from: most bones keep their angle from frame to frame, and the
  // trigonometry is the dearest part of the update. Keyed on the angles'
  // exact bits, so a cached value is the one a fresh call would give.
  struct Trig {
    std::uint32_t rxBits = 0x7fbfffffu, ryBits = 0x7fbfffffu;  // no angle yet (a NaN no sum gives)
    float cosRx = 1.0f, sinRx = 0.0f, cosRy = 0.0f, sinRy = 1.0f;
  } trig;
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  Color4F color;
  std::string attachmentName;                    // empty for none
  const RegionAttachment* attachment = nullptr;  // resolved in the current skin
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }

  Bone* findBone(std::string_view name);
  const Bone* findBone(std::string_view name) const;
  Slot* findSlot(std::string_view name);

  // Attachments are looked up in the current skin, then in "default".
  // False (and nothing changes) when the skeleton has no such skin.
  bool setSkin(std::string_view name);
  const Skin* skin() const { return skin_; }

  // Shows the named attachment in the slot; an empty name hides it.
  void setAttachment(int slot, std::string_view name);

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();

  // Recomputes every bone's world transform from the local poses.
  void updateWorldTransform();

  // Corners of the slot's attachment in the skeleton's space (lower left,
  // lower right, upper right, upper left); false when it shows nothing.
  bool attachmentQuad(const Slot& slot, std::array<Vec2, 4>& corners) const;

 private:
  const RegionAttachment* resolve(int slot, std::string_view name) const;

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  const Skin* skin_ = nullptr;
};

}  // namespace engine

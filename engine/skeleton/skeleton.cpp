/*
 * Poses one skeleton instance from shared, unchanging data. Construction copies the setup pose
 * into bones and slots, picks the default skin and computes the world transforms once. After that,
 * changes to a bone's local values reach the world transform, and so the attachment corners, only
 * at the next updateWorldTransform. Slots hold an attachment name beside the pointer it resolves
 * to in the current skin, so the name can be looked up again when the skin changes.
 */
#include "engine/skeleton/skeleton.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

// Length of the x axis column, so parents' scales are included and a mirrored bone still gives a
// positive value.
float Bone::worldScaleX() const {
  return std::sqrt(a * a + c * c);
}
float Bone::worldScaleY() const {
  return std::sqrt(b * b + d * d);
}
float Bone::worldRotationX() const {
  return radiansToDegrees(std::atan2(c, a));
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Null data becomes an empty skeleton, so data_ can be dereferenced everywhere else without a
  // check.
  if (!data_) data_ = std::make_shared<const SkeletonData>();
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    // Points into the data's vector, which data_ keeps alive for as long as this skeleton holds
    // it.
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].data = &data_->slots[i];
    slots_[i].bone = data_->slots[i].bone;
  }
  // The skin comes before the setup pose, because posing the slots resolves their attachments
  // through skin_.
  skin_ = data_->defaultSkin();
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
  for (auto& b : bones_) {
    if (b.data->name == name) return &b;
  }
  return nullptr;
}

const Bone* Skeleton::findBone(std::string_view name) const {
  return const_cast<Skeleton*>(this)->findBone(name);
}

Slot* Skeleton::findSlot(std::string_view name) {
  for (auto& s : slots_) {
    if (s.data->name == name) return &s;
  }
  return nullptr;
}

const RegionAttachment* Skeleton::resolve(int slot, std::string_view name) const {
  if (name.empty()) return nullptr;
  if (skin_) {
    if (const auto* a = skin_->find(slot, name)) return a;
  }
  const Skin* fallback = data_->defaultSkin();
  if (fallback && fallback != skin_) return fallback->find(slot, name);
  return nullptr;
}

bool Skeleton::setSkin(std::string_view name) {
  const Skin* skin = data_->findSkin(name);
  if (!skin) return false;
  skin_ = skin;
  // Names are kept and only the pointers are looked up again; a name found in neither skin leaves
  // its slot showing nothing.
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].attachment = resolve(static_cast<int>(i), slots_[i].attachmentName);
  }
  return true;
}

void Skeleton::setAttachment(int slot, std::string_view name) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
  Slot& s = slots_[static_cast<size_t>(slot)];
  // A name that did not resolve earlier is tried again instead of being taken as unchanged.
  if (s.attachmentName == name && (s.attachment || name.empty())) return;
  s.attachmentName = std::string(name);
  s.attachment = resolve(slot, name);
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (auto& b : bones_) {
    const BoneData& d = *b.data;
    b.x = d.x;
    b.y = d.y;
    b.rotation = d.rotation;
    b.scaleX = d.scaleX;
    b.scaleY = d.scaleY;
    b.shearX = d.shearX;
    b.shearY = d.shearY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.color = s.data->color;
    s.attachmentName = s.data->attachment;
    s.attachment = resolve(static_cast<int>(i), s.attachmentName);
  }
}

void Skeleton::updateWorldTransform() {
  // Bones are stored parents first, so one pass sees every parent finished.
  for (auto& bone : bones_) {
    const float rx = degreesToRadians(bone.rotation + bone.shearX);
    const float ry = degreesToRadians(bone.rotation + 90.0f + bone.shearY);
    Bone::Trig& trig = bone.trig;
    if (const auto bits = std::bit_cast<std::uint32_t>(rx); bits != trig.rxBits) {
      trig.rxBits = bits;
      trig.cosRx = std::cos(rx);
      trig.sinRx = std::sin(rx);
    }
    if (const auto bits = std::bit_cast<std::uint32_t>(ry); bits != trig.ryBits) {
      trig.ryBits = bits;
      trig.cosRy = std::cos(ry);
      trig.sinRy = std::sin(ry);
    }
    float la = trig.cosRx * bone.scaleX;
    float lb = trig.cosRy * bone.scaleY;
    float lc = trig.sinRx * bone.scaleX;
    float ld = trig.sinRy * bone.scaleY;
    if (bone.parent < 0) {
      bone.a = la;
      bone.b = lb;
      bone.c = lc;
      bone.d = ld;
      bone.worldX = bone.x;
      bone.worldY = bone.y;
      continue;
    }
    const Bone& p = bones_[static_cast<size_t>(bone.parent)];
    // The parent's matrix is applied to the local position. With a parent at (5, 5) turned 90
    // degrees (a=0, b=-1, c=1, d=0), a child at x=10, y=0 lands at (5, 15).
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    bone.a = p.a * la + p.b * lc;
    bone.b = p.a * lb + p.b * ld;
    bone.c = p.c * la + p.d * lc;
    bone.d = p.c * lb + p.d * ld;
  }
}

// Uses the bone's last computed world transform; on false the corners are left untouched.
bool Skeleton::attachmentQuad(const Slot& slot, std::array<Vec2, 4>& corners) const {
  if (!slot.attachment) return false;
  const Bone& bone = bones_[static_cast<size_t>(slot.bone)];
  for (int i = 0; i < 4; ++i)
    corners[static_cast<size_t>(i)] = bone.localToWorld(slot.attachment->offsets[i]);
  return true;
}

}  // namespace engine

#include "engine/skeleton/skeleton_node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Clamping first keeps the cast within 0 to 255; 0.5 gives 127.5, which rounds to 128.
std::uint8_t toByte(float unit) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// `data` is copied, not moved, because the skeleton, the state and the null test all read it.
SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data,
                           std::shared_ptr<const Atlas> atlas)
    : atlas_(std::move(atlas)), skeleton_(data), state_(data), hasSkeleton_(data != nullptr) {}

std::shared_ptr<SkeletonNode> SkeletonNode::create(const std::string& skeletonFile,
                                                   const std::string& atlasFile, float scale) {
  SkeletonAsset asset = loadSkeletonAsset(skeletonFile, atlasFile, scale);
  return create(asset.data, asset.atlas);
}

std::shared_ptr<SkeletonNode> SkeletonNode::create(std::shared_ptr<const SkeletonData> data,
                                                   std::shared_ptr<const Atlas> atlas) {
  return makeNode<SkeletonNode>(std::move(data), std::move(atlas));
}

bool SkeletonNode::setSkin(const std::string& name) {
  if (skeleton_.setSkin(name)) return true;
  // A node without data has no skins to find, so its failure is not logged.
  if (hasSkeleton_) log("Skeleton skin not found: %s", name.c_str());
  return false;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
  // On failure the current pose stays untouched.
  if (!state_.setAnimation(track, name, loop)) return false;
  // Shown from its first frame at once, so bone values and the box agree
  // with the picture even before the node's next update.
  state_.apply(skeleton_);
  skeleton_.updateWorldTransform();
  return true;
}

// Queues only: the pose does not change here, unlike in setAnimation.
bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
  return state_.addAnimation(track, name, loop, delay);
}

void SkeletonNode::setToSetupPose() {
  skeleton_.setToSetupPose();
  skeleton_.updateWorldTransform();
}

void SkeletonNode::setSlotsToSetupPose() {
  // No transform refresh here: slots carry color and attachment, which do not move bones.
  skeleton_.setSlotsToSetupPose();
}

void SkeletonNode::onEnter() {
  Node::onEnter();
  // Idempotent: a node that comes back after a cleanup is scheduled again.
  scheduleUpdate();
}

void SkeletonNode::update(float dt) {
  state_.update(dt);
  state_.apply(skeleton_);
  skeleton_.updateWorldTransform();
}

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& world) {
  // Two triangles that share the diagonal between corners 0 and 2.
  static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
  const float nodeR = static_cast<float>(color_.r) / 255.0f;
  const float nodeG = static_cast<float>(color_.g) / 255.0f;
  const float nodeB = static_cast<float>(color_.b) / 255.0f;
  const float nodeA = static_cast<float>(opacity_) / 255.0f;
  std::array<Vec2, 4> corners{};
  for (const Slot& slot : skeleton_.slots()) {
    const RegionAttachment* att = slot.attachment;
    // An attachment without a region has no texture to draw, yet poseBounds still counts it.
    if (!att || !att->region || !skeleton_.attachmentQuad(slot, corners)) continue;
    const Color4F& sc = slot.color;
    const Color4F& ac = att->color;
    // Node, slot and attachment tints multiply: opacity 128 with slot alpha 0.5 and attachment
    // alpha 1 gives 64.
    Color4B color{toByte(nodeR * sc.r * ac.r), toByte(nodeG * sc.g * ac.g),
                  toByte(nodeB * sc.b * ac.b), toByte(nodeA * sc.a * ac.a)};
    if (color.a == 0) continue;
    Vertex vertices[4];
    for (size_t i = 0; i < 4; ++i) {
      vertices[i].position = world.apply(corners[i]);
      vertices[i].uv = att->uvs[i];
      vertices[i].color = color;
    }
    // One call per slot keeps the slot order, so later slots land on top.
    renderer.drawTriangles(att->region->texture.get(), vertices, 4, kQuadIndices, 6,
                           slot.data->blend);
  }
}

// The box around every attachment corner of the current pose, each corner
// carried by `transform` on its own, so a turned node gets the tight box
// around its pose rather than the box around a turned box. Empty (at the
// transformed origin) when nothing is attached.
Rect SkeletonNode::poseBounds(const AffineTransform& transform) const {
  // Starts inside out, so the first corner sets all four edges.
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0;
  float x1 = -x0, y1 = -x0;
  std::array<Vec2, 4> corners{};
  bool any = false;
  for (const Slot& slot : skeleton_.slots()) {
    if (!skeleton_.attachmentQuad(slot, corners)) continue;
    any = true;
    for (const Vec2& local : corners) {
      const Vec2 p = transform.apply(local);
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  // Without this return the infinities above would become the box.
  if (!any) return Rect(transform.apply(Vec2()), Size());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect SkeletonNode::localBounds() const {
  return poseBounds(AffineTransform::identity());
}

Rect SkeletonNode::boundingBox() {
  const AffineTransform toParent = nodeToParentTransform();
  // With one scale at zero the box could still have length along the other axis; this makes it
  // empty.
  if (scaleX_ == 0.0f || scaleY_ == 0.0f) return Rect(toParent.apply(Vec2()), Size());
  return poseBounds(toParent);
}

}  // namespace engine

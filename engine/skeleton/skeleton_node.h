// A skeleton in the scene: poses its skeleton with the animations on its
// tracks every frame and draws its region attachments in slot order. The
// node's position is the origin of its skeleton.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_asset.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class SkeletonNode : public Node {
 public:
  // Reads both files (see loadSkeletonAsset for the log lines on failure).
  // A file that cannot be read still gives a node: one that draws nothing.
  static std::shared_ptr<SkeletonNode> create(const std::string& skeletonFile,
                                              const std::string& atlasFile, float scale = 1.0f);
  // Builds on data that other nodes may share; the node keeps both alive.
  // Null data gives a node that draws nothing.
  static std::shared_ptr<SkeletonNode> create(std::shared_ptr<const SkeletonData> data,
                                              std::shared_ptr<const Atlas> atlas = nullptr);
  static std::shared_ptr<SkeletonNode> create(const SkeletonAsset& asset) {
    return create(asset.data, asset.atlas);
  }

  SkeletonNode(std::shared_ptr<const SkeletonData> data, std::shared_ptr<const Atlas> atlas);

  // False for the node that draws nothing because its files did not read.
  bool hasSkeleton() const { return hasSkeleton_; }
  const std::shared_ptr<const SkeletonData>& skeletonData() const { return skeleton_.sharedData(); }
  Skeleton& skeleton() { return skeleton_; }
  const Skeleton& skeleton() const { return skeleton_; }
  AnimationState& animationState() { return state_; }

  // False (and a log line) when there is no such skin, animation or track.
  // A set animation poses the skeleton with its first frame at once.
  bool setSkin(const std::string& name);
  bool setAnimation(int track, const std::string& name, bool loop);
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
  void clearTrack(int track) { state_.clearTrack(track); }

  // Speed of this node's animations; 1 is normal.
  void setTimeScale(float scale) { state_.setTimeScale(scale); }
  float timeScale() const { return state_.timeScale(); }

  // Bones and slots back to the setup pose; world values follow at once.
  void setToSetupPose();
  void setSlotsToSetupPose();

  // World x and y (in this node's own space), world scale x and y and the
  // bone's own rotation, as of the last update. Null when absent; the
  // pointer lives as long as the node.
  const Bone* findBone(const std::string& name) const { return skeleton_.findBone(name); }
  Slot* findSlot(const std::string& name) { return skeleton_.findSlot(name); }

  // Advances the tracks by dt seconds (times the time scale), poses the
  // skeleton and recomputes its world transforms.
  void update(float dt) override;
  void onEnter() override;
  void draw(Renderer& renderer, const AffineTransform& world) override;
  // The box around the attachments in the current pose, in the parent's
  // space; empty at scale 0 or when nothing is shown.
  Rect boundingBox() override;
  // The same box in the node's own space.
  Rect localBounds() const override;

 private:
  Rect poseBounds(const AffineTransform& transform) const;

  std::shared_ptr<const Atlas>
      atlas_;  // kept alive with the node; the data holds copies of its regions
  Skeleton skeleton_;
  AnimationState state_;
  bool hasSkeleton_ = false;
};

}  // namespace engine

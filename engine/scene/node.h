// The scene graph's element. A node owns its children (shared_ptr); its
// parent pointer does not own. Positions are in the parent's space, in design
// units (1024 x 768, origin bottom left).
//
// Lifetimes: an action runs on its target node and a scheduled call-back
// belongs to its node. Both stop when the node leaves the tree with cleanup
// (removeFromParent(), RemoveSelf, a replaced scene), and both are forgotten
// when the node is destroyed, so nothing runs on a node that is gone. So a
// call-back or CallFunc that captures `this` of the node it runs on, or of
// an ancestor (which owns that node), is safe by construction. One that
// captures any other node holds it as a weak_ptr and checks it. A screen that
// keeps a pointer to one of its nodes that can leave the tree before the
// screen does keeps a weak_ptr too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/schedule/scheduler.h"

namespace engine {

class Action;
class Renderer;

using NodePtr = std::shared_ptr<class Node>;

class Node : public std::enable_shared_from_this<Node>, public ScheduleTarget {
 public:
  // Factories follow one rule: a failing creation step gives no object.
  static NodePtr create();

  Node();
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Creation step; subclasses chain to it and return false on failure.
  virtual bool init() { return true; }

  // --- Geometry (all in the parent's space unless said) ---
  void setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
  }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 position() const { return position_; }
  void setPositionX(float x) { setPosition(x, position_.y); }
  void setPositionY(float y) { setPosition(position_.x, y); }

  // Anchor in [0,1] of the content size; the pivot for scale, rotation and
  // skew, and (unless ignoresAnchorForPosition) the point that `position`
  // places. Sprites and labels default to (0.5, 0.5), plain nodes to (0, 0).
  void setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
  }
  Vec2 anchorPoint() const { return anchor_; }

  virtual void setContentSize(Size s) {
    contentSize_ = s;
    transformDirty_ = true;
  }
  Size contentSize() const { return contentSize_; }

  void setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
  }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
  }
  void setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
  }
  void setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
  }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // The uniform scale; meaningful when x and y agree.
  float scale() const { return scaleX_; }

  // Degrees, clockwise positive (as on screen with y up).
  void setRotation(float deg) {
    rotation_ = deg;
    transformDirty_ = true;
  }
  float rotation() const { return rotation_; }
  void setSkewX(float deg) {
    skewX_ = deg;
    transformDirty_ = true;
  }
  void setSkewY(float deg) {
    skewY_ = deg;
    transformDirty_ = true;
  }
  float skewX() const { return skewX_; }
  float skewY() const { return skewY_; }

  // Layers and scenes place their lower left corner at `position` whatever
  // their anchor; the anchor stays the pivot.
  void setIgnoreAnchorForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
  }
  bool ignoresAnchorForPosition() const { return ignoreAnchor_; }

  // --- Appearance ---
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // 0-255; the node's own drawing only, children keep theirs.
  void setOpacity(std::uint8_t o) { opacity_ = o; }
  std::uint8_t opacity() const { return opacity_; }
  void setColor(Color3B c) { color_ = c; }
  Color3B color() const { return color_; }

  // --- Identity and order ---
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }
  // Equal z-orders keep the order of adding; negative ones draw behind the parent.
  void setLocalZOrder(int z);
  int localZOrder() const { return zOrder_; }
  // Counts every change of any node's children (added, removed, reordered),
  // so that what is gathered from a tree can be kept while it holds.
  static std::uint64_t treeChanges();

  // --- Tree ---
  void addChild(const NodePtr& child);
  void addChild(const NodePtr& child, int zOrder);
  void addChild(const NodePtr& child, int zOrder, int tag);
  // cleanup: stop the child's actions and cancel its callbacks (recursively).
  void removeChild(const NodePtr& child, bool cleanup = true);
  void removeChild(Node* child, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* parent() const { return parent_; }
  // Children sorted by z-order, then by order of adding.
  const std::vector<NodePtr>& children();
  NodePtr childByTag(int tag) const;
  std::size_t childCount() const { return children_.size(); }

  // --- Running state ---
  bool isRunning() const { return running_; }
  // Called when the node (or an ancestor) joins / leaves the running scene.
  // onEnter resumes the node's actions and callbacks; onExit pauses them.
  virtual void onEnter();
  virtual void onExit();
  // Stops all actions and cancels all callbacks of this node and its subtree.
  virtual void cleanup();

  // --- Transforms ---
  AffineTransform nodeToParentTransform();
  AffineTransform parentToNodeTransform();
  AffineTransform nodeToWorldTransform();
  AffineTransform worldToNodeTransform();
  Vec2 convertToNodeSpace(Vec2 world);
  Vec2 convertToWorldSpace(Vec2 local);

  // Box around the node's own picture (its content rectangle) in the parent's
  // space; children are not included. Empty at scale 0.
  virtual Rect boundingBox();
  // Content rectangle in the node's own space: (0, 0, width, height) by default.
  virtual Rect localBounds() const { return Rect(Vec2(), contentSize_); }

  // --- Actions (delegated to the director's action manager) ---
  // Actions started on a node that is not running wait until it runs.
  std::shared_ptr<Action> runAction(std::shared_ptr<Action> action);
  void stopAllActions();
  void stopActionByTag(int tag);
  std::size_t numberOfRunningActions() const;

  // --- Scheduling (delegated to the director's scheduler) ---
  // Callbacks are keyed by name per node. interval 0 means every frame.
  // repeat: number of extra calls after the first (kRepeatForever for
  // endless); delay: time before the first call.
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
  using Callback = std::function<void(float dt)>;
  void schedule(Callback cb, const std::string& key, float interval = 0.0f,
                unsigned repeat = kRepeatForever, float delay = 0.0f);
  // Runs once after `delay` seconds (0 = next frame). Asking again while the
  // same key is pending keeps the first request's time.
  void scheduleOnce(Callback cb, const std::string& key, float delay);
  void unschedule(const std::string& key);
  void unscheduleAll();
  bool isScheduled(const std::string& key) const;
  // Per-frame update(dt), after the scheduled callbacks of the frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  void update(float dt) override { (void)dt; }

  // Pauses / resumes this node's actions and callbacks (not its children's).
  void pause();
  void resume();
  // True while the node's actions and callbacks are held: before it first
  // enters a running scene, after it exits, or after pause().
  bool isPaused() const override { return paused_; }
  // True once the node was taken out of a running tree or cleaned up, until
  // it is added again; scheduling on such a node is ignored.
  bool hasLeftTree() const;

  // --- Drawing ---
  // Draws the subtree: children with negative z, then this node, then the
  // rest. `parentWorld` maps the parent's space to design space.
  virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
  // Draws this node's own picture with `world` mapping its space to design space.
  virtual void draw(Renderer& renderer, const AffineTransform& world) {
    (void)renderer;
    (void)world;
  }

  // Stable identity for the scheduler and action manager across the node's life.
  std::uint64_t id() const { return id_; }
  std::uint64_t scheduleId() const override { return id_; }

 protected:
  void sortChildrenIfNeeded();

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  float rotation_ = 0.0f, skewX_ = 0.0f, skewY_ = 0.0f;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  Color3B color_ = colors::kWhite;
  int tag_ = -1;
  std::string name_;
  int zOrder_ = 0;
  std::uint64_t arrival_ = 0;  // order of adding among siblings

  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  bool childrenDirty_ = false;
  bool running_ = false;

  bool transformDirty_ = true;
  AffineTransform transform_;

 private:
  std::uint64_t id_;
  bool paused_ = true;
  bool leftTree_ = false;
};

// Creates T (a Node subclass), runs its creation step, and gives it back, or
// nothing when the step fails.
template <typename T, typename... Args>
std::shared_ptr<T> makeNode(Args&&... args) {
  auto node = std::make_shared<T>(std::forward<Args>(args)...);
  if (!node->init()) return nullptr;
  return node;
}

}  // namespace engine

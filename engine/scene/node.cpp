/*
 * Keeps the tree of nodes: who owns whom, the order of drawing, the transforms, and whether a node
 * is running. Adding to a running parent enters the child at once, while removing exits it, cleans
 * it up if asked and only then cuts the parent link. Sorting and transforms are lazy: changes set
 * a dirty flag and the next use does the work. Actions and callbacks are passed on to the
 * director's managers, and starting them is refused on a node that has left the tree.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"

namespace engine {
namespace {

// Relaxed order is enough, since an id only has to be unique and orders no other memory.
std::atomic<std::uint64_t> g_nextNodeId{1};
std::uint64_t g_nextArrival = 1;  // main thread only, like the tree itself
std::uint64_t g_treeChanges = 0;  // children added, removed or reordered anywhere

// Gives null when there is no director or its scheduler is gone. Callers must check, because nodes
// can be destroyed after either.
Scheduler* scheduler() {
  Director* d = Director::instance();
  return d ? d->schedulerIfAlive() : nullptr;
}

ActionManager* actions() {
  Director* d = Director::instance();
  return d ? d->actionManagerIfAlive() : nullptr;
}

}  // namespace

NodePtr Node::create() {
  return makeNode<Node>();
}

Node::Node() : id_(g_nextNodeId.fetch_add(1, std::memory_order_relaxed)) {}

Node::~Node() {
  // Nothing may run on a node that is gone, even a node that was never
  // cleaned up (dropped while off the tree with actions waiting).
  if (Scheduler* s = scheduler()) s->forgetTarget(this);
  if (ActionManager* a = actions()) a->forgetTarget(this);
  // Children held by another shared_ptr outlive this node and must not keep a pointer to it.
  for (auto& c : children_) c->parent_ = nullptr;
}

std::uint64_t Node::treeChanges() {
  return g_treeChanges;
}

void Node::setLocalZOrder(int z) {
  zOrder_ = z;
  // A fresh arrival number moves the node behind its siblings of equal z in the sort, so it draws
  // after them, even when z is set to the value it already had.
  arrival_ = g_nextArrival++;
  ++g_treeChanges;
  if (parent_) parent_->childrenDirty_ = true;
}

void Node::addChild(const NodePtr& child) {
  if (child) addChild(child, child->zOrder_);
}

void Node::addChild(const NodePtr& child, int zOrder) {
  if (!child) return;
  if (child.get() == this || child->parent_ != nullptr) {
    log("addChild: the node already has a parent (or is the parent itself); not added");
    return;
  }
  // Adding an ancestor here would close a loop of owning pointers, and the walks up through
  // parent_ would never end.
  for (Node* p = parent_; p != nullptr; p = p->parent_) {
    if (p == child.get()) {
      log("addChild: a node cannot be added below itself; not added");
      return;
    }
  }
  child->parent_ = this;
  child->zOrder_ = zOrder;
  child->arrival_ = g_nextArrival++;
  // Cleared before onEnter(), so that the child's own handler can already start actions and
  // callbacks.
  child->leftTree_ = false;
  children_.push_back(child);
  ++g_treeChanges;
  childrenDirty_ = true;
  if (running_) child->onEnter();
}

void Node::addChild(const NodePtr& child, int zOrder, int tag) {
  if (!child) return;
  // Set before the child is added, so an onEnter() run by the adding sees the new tag.
  child->tag_ = tag;
  addChild(child, zOrder);
}

void Node::removeChild(const NodePtr& child, bool cleanup) {
  removeChild(child.get(), cleanup);
}

void Node::removeChild(Node* child, bool doCleanup) {
  if (child == nullptr || child->parent_ != this) return;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const NodePtr& c) { return c.get() == child; });
  // Reached while removeAllChildren() is emptying the node: a child can still name this parent
  // although the list no longer holds it.
  if (it == children_.end()) return;
  NodePtr keep = *it;  // the child lives until this function is done with it
  const bool wasRunning = child->running_;
  // Exit and cleanup run while parent_ is still set, so overrides can still reach the parent.
  if (wasRunning) child->onExit();
  if (doCleanup) child->cleanup();
  child->parent_ = nullptr;
  // A child that never ran and is removed without cleanup is not marked, so it can still be given
  // actions while off the tree.
  if (wasRunning || doCleanup) child->leftTree_ = true;
  // onExit may have changed the children; look again.
  it = std::find(children_.begin(), children_.end(), keep);
  if (it != children_.end()) children_.erase(it);
  ++g_treeChanges;
}

void Node::removeAllChildren(bool doCleanup) {
  // The list is emptied before any handler runs. A child that a handler adds meanwhile goes into
  // the new list and stays.
  std::vector<NodePtr> old = std::move(children_);
  children_.clear();
  ++g_treeChanges;
  for (auto& c : old) {
    const bool wasRunning = c->running_;
    if (wasRunning) c->onExit();
    if (doCleanup) c->cleanup();
    c->parent_ = nullptr;
    if (wasRunning || doCleanup) c->leftTree_ = true;
  }
}

void Node::removeFromParent(bool doCleanup) {
  if (parent_) parent_->removeChild(this, doCleanup);
}

const std::vector<NodePtr>& Node::children() {
  sortChildrenIfNeeded();
  return children_;
}

void Node::sortChildrenIfNeeded() {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
    // Arrival numbers settle equal z: children with z 1, 0, 0 added in that order are drawn
    // second, third, first.
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// Looks at direct children only and returns the first match in the list's present order, which may
// not be sorted yet. Nodes without a tag hold -1, so asking for -1 finds one of those.
NodePtr Node::childByTag(int tag) const {
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

bool Node::hasLeftTree() const {
  // Only the root of a removed subtree carries the mark, so its descendants find it by walking up.
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (n->leftTree_) return true;
  }
  return false;
}

void Node::onEnter() {
  // Set before the children enter, so a child that a handler adds to this node is entered by
  // addChild(). The loop then skips those already running.
  running_ = true;
  resume();
  // A copy: an onEnter handler may add or remove siblings.
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

void Node::onExit() {
  pause();
  // Cleared before the children exit, so a child added during their handlers is not entered.
  running_ = false;
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAll();
  unscheduleUpdate();
  // The copy keeps the loop valid, and the children alive, if an override changes the list.
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) c->cleanup();
}

void Node::pause() {
  paused_ = true;
}
void Node::resume() {
  paused_ = false;
}

// --- Transforms ---

AffineTransform Node::nodeToParentTransform() {
  // The stored matrix holds until a geometry setter raises the flag. Code that writes the
  // protected fields directly must raise it too.
  if (!transformDirty_) return transform_;
  const Vec2 pivot(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  // Layers place their lower left corner at `position`; the pivot then sits
  // at position + pivot. Other nodes place the pivot itself at `position`.
  const Vec2 origin = ignoreAnchor_ ? position_ + pivot : position_;

  const double rot = static_cast<double>(degreesToRadians(rotation_));
  const float cr = static_cast<float>(std::cos(rot));
  const float sr = static_cast<float>(std::sin(rot));
  // Clockwise positive with y up.
  AffineTransform r{cr, -sr, sr, cr, 0.0f, 0.0f};
  AffineTransform s{scaleX_, 0.0f, 0.0f, scaleY_, 0.0f, 0.0f};
  AffineTransform k{};
  if (skewX_ != 0.0f || skewY_ != 0.0f) {
    k.b = static_cast<float>(std::tan(static_cast<double>(degreesToRadians(skewY_))));
    k.c = static_cast<float>(std::tan(static_cast<double>(degreesToRadians(skewX_))));
  }
  AffineTransform toPivot{1.0f, 0.0f, 0.0f, 1.0f, -pivot.x, -pivot.y};
  AffineTransform place{1.0f, 0.0f, 0.0f, 1.0f, origin.x, origin.y};
  // The rightmost factor acts first: pivot to the origin, skew, scale, rotation, then placing. For
  // a 100 x 50 node anchored at its centre, at (200, 100) with scale 2, the corner (0, 0) goes to
  // (-50, -25), then (-100, -50), and lands at (100, 50).
  transform_ = place * r * s * k * toPivot;
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::parentToNodeTransform() {
  return nodeToParentTransform().inverse();
}

AffineTransform Node::nodeToWorldTransform() {
  AffineTransform t = nodeToParentTransform();
  // Each ancestor is multiplied on from the left, so the node's own transform acts first and the
  // root's last.
  for (Node* p = parent_; p != nullptr; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

AffineTransform Node::worldToNodeTransform() {
  return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) {
  return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) {
  return nodeToWorldTransform().apply(local);
}

Rect Node::boundingBox() {
  Rect box = nodeToParentTransform().applyToRect(localBounds());
  // With one scale at 0 the box could still have length along the other axis, so it is made empty
  // explicitly.
  if (scaleX_ == 0.0f || scaleY_ == 0.0f) return Rect(box.origin, Size(0.0f, 0.0f));
  return box;
}

// --- Actions ---

std::shared_ptr<Action> Node::runAction(std::shared_ptr<Action> action) {
  if (!action) return nullptr;
  if (hasLeftTree()) {
    log("runAction ignored: the node has left the scene");
    // The action is handed back although it was not started, so a non-null result does not mean
    // that it runs.
    return action;
  }
  if (ActionManager* a = actions()) a->addAction(action, this);
  return action;
}

void Node::stopAllActions() {
  if (ActionManager* a = actions()) a->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
  if (ActionManager* a = actions()) a->removeActionByTag(tag, this);
}

std::size_t Node::numberOfRunningActions() const {
  ActionManager* a = actions();
  return a ? a->numberOfRunningActions(this) : 0;
}

// --- Scheduling ---

void Node::schedule(Callback cb, const std::string& key, float interval, unsigned repeat,
                    float delay) {
  if (hasLeftTree()) {
    log("schedule '%s' ignored: the node has left the scene", key.c_str());
    return;
  }
  if (Scheduler* s = scheduler()) s->schedule(std::move(cb), this, key, interval, repeat, delay);
}

void Node::scheduleOnce(Callback cb, const std::string& key, float delay) {
  if (hasLeftTree()) {
    log("scheduleOnce '%s' ignored: the node has left the scene", key.c_str());
    return;
  }
  if (Scheduler* s = scheduler()) s->scheduleOnce(std::move(cb), this, key, delay);
}

void Node::unschedule(const std::string& key) {
  if (Scheduler* s = scheduler()) s->unschedule(this, key);
}

void Node::unscheduleAll() {
  if (Scheduler* s = scheduler()) s->unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
  Scheduler* s = scheduler();
  return s && s->isScheduled(this, key);
}

void Node::scheduleUpdate() {
  if (hasLeftTree()) {
    log("scheduleUpdate ignored: the node has left the scene");
    return;
  }
  if (Scheduler* s = scheduler()) s->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
  if (Scheduler* s = scheduler()) s->unscheduleUpdate(this);
}

// --- Drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  // A hidden node hides its whole subtree, whatever the children's own flags say.
  if (!visible_) return;
  const AffineTransform world = parentWorld * nodeToParentTransform();
  sortChildrenIfNeeded();
  std::size_t i = 0;
  // After sorting, the negative z-orders come first. The index carries on into the second loop, so
  // this node's own picture falls between the two groups.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
    children_[i]->visit(renderer, world);
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace engine

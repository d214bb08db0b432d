#include "engine/input/touch_dispatcher.h"

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Layers in reverse drawing order: what is drawn last (on top) comes first.
void collectLayers(Node* node, std::vector<std::shared_ptr<Layer>>& out) {
  const auto& kids = node->children();
  std::size_t split = 0;
  while (split < kids.size() && kids[split]->localZOrder() < 0) ++split;
  for (std::size_t i = kids.size(); i > split; --i) collectLayers(kids[i - 1].get(), out);
  if (auto* layer = dynamic_cast<Layer*>(node)) {
    if (auto held = std::static_pointer_cast<Layer>(layer->weak_from_this().lock()))
      out.push_back(held);
  }
  for (std::size_t i = split; i > 0; --i) collectLayers(kids[i - 1].get(), out);
}

bool reachable(const Layer& layer, const Node* root) {
  if (!layer.isRunning() || layer.isPaused()) return false;
  for (const Node* n = &layer; n != nullptr; n = n->parent()) {
    if (n == root) return true;
  }
  return false;
}

}  // namespace

void TouchDispatcher::queueTouch(TouchPhase phase, int id, Vec2 windowPixels) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Event{false, false, Vec2(), phase, id, windowPixels});
}

void TouchDispatcher::queueBackKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Event{true, false, Vec2(), TouchPhase::Began, 0, Vec2()});
}

void TouchDispatcher::queueMouseScroll(Vec2 windowPixels, Vec2 amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(Event{false, true, amount, TouchPhase::Began, 0, windowPixels});
}

void TouchDispatcher::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  fingers_.clear();
}

bool TouchDispatcher::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.empty();
}

void TouchDispatcher::cancelAll(Node* root) {
  std::map<int, Finger> down;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    down.swap(fingers_);
  }
  if (root == nullptr) return;
  for (const auto& [id, finger] : down) {
    Touch t;
    t.id = id;
    t.windowLocation = finger.lastWindow;
    t.location = finger.last;
    t.previousLocation = finger.last;
    t.startLocation = finger.start;
    const std::vector<Touch> touches{t};
    std::vector<std::shared_ptr<Layer>> layers;
    collectLayers(root, layers);
    for (auto& l : layers) {
      if (reachable(*l, root)) l->deliverTouches(TouchPhase::Cancelled, touches);
    }
  }
}

void TouchDispatcher::dispatch(Node* root, const AffineTransform& toDesign) {
  std::vector<Event> events;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events.swap(queue_);
  }
  if (root == nullptr || events.empty()) return;

  for (const Event& ev : events) {
    // The tree is walked again for every event: a handler may have added,
    // removed or switched layers.
    std::vector<std::shared_ptr<Layer>> layers;
    collectLayers(root, layers);
    if (ev.back) {
      for (auto& l : layers) {
        if (reachable(*l, root)) l->deliverBackKey();
      }
      continue;
    }
    if (ev.wheel) {
      const Vec2 at = toDesign.apply(ev.window);
      for (auto& l : layers) {
        if (reachable(*l, root)) l->deliverMouseScroll(at, ev.amount);
      }
      continue;
    }
    Touch t;
    t.id = ev.id;
    t.windowLocation = ev.window;
    t.location = toDesign.apply(ev.window);
    auto it = fingers_.find(ev.id);
    if (ev.phase == TouchPhase::Began || it == fingers_.end()) {
      // A finger we never saw go down starts where it is first seen.
      fingers_[ev.id] = Finger{t.location, t.location, ev.window};
      it = fingers_.find(ev.id);
    }
    t.startLocation = it->second.start;
    t.previousLocation = ev.phase == TouchPhase::Began ? t.location : it->second.last;
    it->second.last = t.location;
    it->second.lastWindow = ev.window;
    if (ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Cancelled) fingers_.erase(it);

    const std::vector<Touch> touches{t};
    for (auto& l : layers) {
      if (reachable(*l, root)) l->deliverTouches(ev.phase, touches);
    }
  }
}

}  // namespace engine

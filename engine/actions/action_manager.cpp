/*
 * Steps the actions of all nodes from one table, ordered by node id, and lets the code they call
 * add or remove actions in the middle of a pass. During update, removals only empty an entry's
 * slots or list, or mark the entry dead; compact erases the leftovers once the pass is over. The
 * pass number tells actions added during the pass from older ones. An action is started just
 * before its first step, not when it is added.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

ActionManager::~ActionManager() {
  // Stopping runs user code (a sound action silences its sound); do it on
  // a detached table so that code may still talk to a manager.
  auto targets = std::move(targets_);
  targets_.clear();
  for (auto& [id, e] : targets) {
    if (e.dead) continue;
    for (auto& a : e.actions) {
      if (a && a->target() != nullptr) a->stop();
    }
  }
}

ActionManager::Entry* ActionManager::find(const Node* target) {
  if (target == nullptr) return nullptr;
  auto it = targets_.find(target->id());
  return it == targets_.end() || it->second.dead ? nullptr : &it->second;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
  if (target == nullptr) return nullptr;
  auto it = targets_.find(target->id());
  return it == targets_.end() || it->second.dead ? nullptr : &it->second;
}

void ActionManager::addAction(ActionPtr action, Node* target) {
  if (!action || target == nullptr) return;
  if (action->isStarted() && action->target() != nullptr) {
    log("runAction: this action is already running; run a clone of it instead");
    return;
  }
  action->started_ = false;
  // Outside update with pass_ at 5 this stores 4, so the coming pass 5 steps the action; added
  // during pass 5 it stores 5, which update skips until pass 6.
  action->addedInPass_ = updating_ ? pass_ : pass_ - 1;
  auto& e = targets_[target->id()];
  if (e.dead) e = Entry{};
  e.target = target;
  e.actions.push_back(std::move(action));
}

// Empties the slot before calling stop, because stop may run code that adds to the same list and
// moves its storage, leaving `slot` dangling. The local pointer keeps the action alive until stop
// returns.
void ActionManager::stopAndClear(ActionPtr& slot) {
  ActionPtr a = std::move(slot);
  slot = nullptr;
  if (a && a->isStarted() && a->target() != nullptr) a->stop();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  if (target == nullptr) return;
  auto it = targets_.find(target->id());
  if (it == targets_.end()) return;
  // Stopping may run code that starts new actions on the same node; those
  // are the new life of the node and stay.
  std::vector<ActionPtr> old = std::move(it->second.actions);
  it->second.actions.clear();
  for (auto& a : old) stopAndClear(a);
  if (!updating_) compact();
}

void ActionManager::forgetTarget(const Node* target) {
  if (target == nullptr) return;
  auto it = targets_.find(target->id());
  if (it == targets_.end()) return;
  std::vector<ActionPtr> old = std::move(it->second.actions);
  it->second.actions.clear();
  // Set before the stops below, so a pass in progress sees dead first and leaves the null target
  // alone.
  it->second.dead = true;
  it->second.target = nullptr;
  for (auto& a : old) stopAndClear(a);
  if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  Entry* e = find(target);
  if (e == nullptr) return;
  for (auto& slot : e->actions) {
    if (slot && slot->tag() == tag) {
      stopAndClear(slot);
      // Only the first match goes. Leaving the loop here is also required, as stop may have
      // changed the list it walks.
      break;
    }
  }
  if (!updating_) compact();
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
  const Entry* e = find(target);
  if (e == nullptr) return 0;
  return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                                [](const ActionPtr& a) { return a != nullptr; }));
}

std::size_t ActionManager::totalActions() const {
  std::size_t n = 0;
  for (const auto& [id, e] : targets_) {
    if (e.dead) continue;
    for (const auto& a : e.actions) n += a ? 1 : 0;
  }
  return n;
}

void ActionManager::update(double dt) {
  updating_ = true;
  const unsigned long long pass = pass_;
  for (auto& [id, e] : targets_) {
    if (e.dead || e.target == nullptr || e.target->isPaused()) continue;
    // Holds the node while its actions run: a call-back may remove it from
    // the tree, and the rest of its step must not touch freed memory.
    std::shared_ptr<Node> keep = e.target->weak_from_this().lock();
    // An index, not an iterator, since a step may append to the list or clear it.
    for (std::size_t i = 0; i < e.actions.size(); ++i) {
      if (e.dead || e.target->isPaused()) break;
      ActionPtr a = e.actions[i];
      if (!a || a->addedInPass_ >= pass) continue;
      if (!a->isStarted()) a->start(e.target);
      if (a->target() == nullptr) continue;
      a->step(dt);
      // The step may have removed this action or replaced the list, so the slot is cleared only if
      // it still holds the same action.
      if (a->isDone() && i < e.actions.size() && e.actions[i] == a) stopAndClear(e.actions[i]);
    }
  }
  updating_ = false;
  ++pass_;
  compact();
}

void ActionManager::compact() {
  for (auto it = targets_.begin(); it != targets_.end();) {
    auto& acts = it->second.actions;
    acts.erase(std::remove(acts.begin(), acts.end(), nullptr), acts.end());
    if (it->second.dead || acts.empty()) {
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

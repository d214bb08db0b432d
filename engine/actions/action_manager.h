// Runs the actions of every node, once per frame, in the order the nodes
// were created and, per node, in the order the actions were started. An
// action started while the manager is stepping waits for the next frame, so
// that its first step covers exactly one frame of time. A paused node's
// actions keep their place and their time.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

class Node;

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // `target` must stay alive while it has actions; a node removes its own
  // actions when it is cleaned up or destroyed.
  void addAction(ActionPtr action, Node* target);
  void removeAllActionsFromTarget(const Node* target);
  // For a node that is being destroyed: its actions stop and the manager
  // never touches the node again, even in the middle of a frame.
  void forgetTarget(const Node* target);
  void removeActionByTag(int tag, const Node* target);
  std::size_t numberOfRunningActions(const Node* target) const;
  std::size_t totalActions() const;

  // Advances every unpaused node's actions by dt seconds.
  void update(double dt);

 private:
  struct Entry {
    Node* target = nullptr;
    std::vector<ActionPtr> actions;  // null slots are removed after the pass
    bool dead = false;
  };
  Entry* find(const Node* target);
  const Entry* find(const Node* target) const;
  void stopAndClear(ActionPtr& slot);
  void compact();

  std::map<std::uint64_t, Entry> targets_;
  unsigned long long pass_ = 1;
  bool updating_ = false;
};

}  // namespace engine

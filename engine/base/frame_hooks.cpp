/*
 * Keeps two lists of callbacks, one for the start of a frame and one for scenes left, and runs
 * each in the order added. Nothing is locked, so all calls belong on one thread.
 */
#include "engine/base/frame_hooks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Hook {
  std::uint64_t id;
  std::function<void()> fn;
};

std::vector<Hook>& hooks() {
  static std::vector<Hook> list;
  return list;
}
std::vector<Hook>& leftHooks() {
  static std::vector<Hook> list;
  return list;
}

// An unknown id, 0 included, removes nothing.
void removeFrom(std::vector<Hook>& list, std::uint64_t id) {
  list.erase(std::remove_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; }),
             list.end());
}
// Both lists draw from this counter; it starts at 1 because 0 is the answer to an empty hook.
std::uint64_t g_nextId = 1;

}  // namespace

std::uint64_t addFrameStartHook(std::function<void()> hook) {
  if (!hook) return 0;
  const std::uint64_t id = g_nextId++;
  hooks().push_back(Hook{id, std::move(hook)});
  return id;
}

void removeFrameStartHook(std::uint64_t id) {
  removeFrom(hooks(), id);
}

void runFrameStartHooks() {
  // A copy: a hook may add or remove hooks; those changes count from the
  // next frame on.
  const std::vector<Hook> now = hooks();
  // A hook removed during this pass still runs from the copy, so what it captured must outlive the
  // pass.
  for (const auto& h : now) h.fn();
}

std::uint64_t addSceneLeftHook(std::function<void()> hook) {
  if (!hook) return 0;
  const std::uint64_t id = g_nextId++;
  leftHooks().push_back(Hook{id, std::move(hook)});
  return id;
}

void runSceneLeftHooks() {
  const std::vector<Hook> now = leftHooks();
  for (const auto& h : now) h.fn();
}

}  // namespace engine

#include "game/platform/main_thread.h"

#include <deque>
#include <mutex>
#include <utility>

namespace zeffolo {
namespace {

std::mutex& queueMutex() {
  static std::mutex m;
  return m;
}
std::deque<std::function<void()>>& queue() {
  static std::deque<std::function<void()>> q;
  return q;
}

}  // namespace

void postToMainThread(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(queueMutex());
  queue().push_back(std::move(task));
}

void runMainThreadTasks() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex());
    batch.swap(queue());
  }
  // Run outside the lock: a task may post again (it then runs next frame).
  for (auto& task : batch) task();
}

}  // namespace zeffolo

/*
 * Moves each task it is given onto the shared director's queue.
 */
#include "game/platform/main_thread.h"

#include "engine/scene/director.h"

namespace zeffolo {

void postToMainThread(std::function<void()> task) {
  engine::Director::shared().post(std::move(task));
}

}  // namespace zeffolo

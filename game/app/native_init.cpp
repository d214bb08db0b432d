// Stand-ins until the launch code lands: they only log, so the Java harness
// can already drive the library.
#include "game/app/native_init.h"

#include "engine/base/log.h"

namespace zeffolo {

void onSurfaceCreated(int width, int height) { engine::log("Surface created: %d x %d", width, height); }

void onFrame(float) {}

}  // namespace zeffolo

// What the Java side's renderer drives: the surface callback and the frame.
// The JNI entry points (jni_entry.cpp) and the desktop host call these on the
// main (drawing) thread.
#pragma once

namespace zeffolo {

// Each time a drawing surface has been created, with its size in pixels. The
// first one launches the game; a later one (the drawing context was lost)
// only posts "event_come_to_foreground".
void onSurfaceCreated(int width, int height);
// Once per frame; dt in seconds since the previous frame.
void onFrame(float dt);

// Drops the application object so a test can launch again as a new process.
void forgetApplicationForTests();

}  // namespace zeffolo

package org.zeffolo.engine;

/**
 * Drives the native library: one call when a drawing surface exists, one per
 * frame. On a device the GL surface view calls these on its drawing thread,
 * which is the game's main thread.
 */
public class ZeffoloRenderer {
    private long lastFrameNanos = 0;

    /** A drawing surface of width x height pixels has been created (again). */
    public void onSurfaceCreated(int width, int height) {
        lastFrameNanos = System.nanoTime();
        nativeInit(width, height);
    }

    /** A frame with the real time since the previous one. */
    public void onDrawFrame() {
        long now = System.nanoTime();
        float dt = lastFrameNanos == 0 ? 0f : (now - lastFrameNanos) / 1e9f;
        lastFrameNanos = now;
        stepFrame(dt);
    }

    /** A frame of dt seconds (tests step a fixed 1/60 s). */
    public void stepFrame(float dt) {
        nativeRender(dt);
    }

    private native void nativeInit(int width, int height);

    private native void nativeRender(float dt);
}

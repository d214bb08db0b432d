package org.zeffolo.engine;

/** The engine's drawing surface; the game switches multi-touch through it. */
public class ZeffoloGLSurfaceView {
    private static volatile boolean multiTouch = true;

    public static void multitouchon() {
        CallLog.record("ZeffoloGLSurfaceView.multitouchon");
        multiTouch = true;
    }

    public static void multitouchoff() {
        CallLog.record("ZeffoloGLSurfaceView.multitouchoff");
        multiTouch = false;
    }

    public static boolean isMultiTouchOn() {
        return multiTouch;
    }
}

package org.zeffolo.harness;

/** Test-only view into the loaded game library (libzeffolo_probe.so). */
final class Probe {
    private Probe() {}

    static native float scalePixels();

    static native boolean isScaleWithAnimation();

    static native void resetScale();

    static native void waitForStore();

    static native boolean bridge(String operation);

    static native String currentLanguage();

    static native boolean callVoid(String classPath, String method, String signature);

    static native void hideMoreFromNativeThread();
}

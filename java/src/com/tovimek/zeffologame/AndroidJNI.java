package com.tovimek.zeffologame;

import org.zeffolo.engine.CallLog;

/** The bridge between the game's Java side and its native library. */
public class AndroidJNI {
    /** The vertical scale of the screens: a whole number n gives n + 1 percent. */
    public static native void ScaleMyView(String scale);

    /** A video advertisement is ready. */
    public static native void isAdColonyAdAvailable();

    /** The video advertisement has been shown. */
    public static native void AdColonyVideoShown();

    /** The share sheet has finished. */
    public static native void saveShareCallback();

    /** Shares the picture the game saved under this name in its writable folder. */
    public static void SaveImageAndroidJNI(String fileName) {
        CallLog.record("AndroidJNI.SaveImageAndroidJNI(" + fileName + ")");
    }
}

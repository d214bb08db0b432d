package org.zeffolo.engine;

/** The engine's utilities on the Java side. */
public final class ZeffoloHelper {
    // The device's language code; a device reads it from its locale, the
    // harness sets it.
    private static volatile String currentLanguage = java.util.Locale.getDefault().getLanguage();

    private ZeffoloHelper() {}

    public static String getCurrentLanguage() {
        CallLog.record("ZeffoloHelper.getCurrentLanguage");
        return currentLanguage;
    }

    public static void setCurrentLanguage(String code) {
        currentLanguage = code;
    }
}

package com.tovimek.zeffologame;

import org.zeffolo.engine.CallLog;
import org.zeffolo.engine.ZeffoloActivity;

/**
 * The game's main activity. The native library calls these static methods
 * through the bridge; each returns the activity, which the library ignores.
 */
public class zeffolo extends ZeffoloActivity {
    private static final zeffolo instance = new zeffolo();

    private static zeffolo recorded(String call) {
        CallLog.record(call);
        return instance;
    }

    /** The maker's cross-promotion button. */
    public static zeffolo showMore() {
        return recorded("zeffolo.showMore");
    }

    public static zeffolo hideMore() {
        return recorded("zeffolo.hideMore");
    }

    /** The home-screen popup: allowed while the main screen runs, or not. */
    public static zeffolo mainScreenTrue() {
        return recorded("zeffolo.mainScreenTrue");
    }

    public static zeffolo mainScreenFalse() {
        return recorded("zeffolo.mainScreenFalse");
    }

    /** The exit offer of the main screen's Back key. */
    public static zeffolo getInstance() {
        return recorded("zeffolo.getInstance");
    }

    /** The game's language number, as decimal text. */
    public static void call_multilang(String languageNumber) {
        CallLog.record("zeffolo.call_multilang(" + languageNumber + ")");
    }
}

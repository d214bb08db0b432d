package org.zeffolo.engine;

/** The engine's activity base: what every game activity can show. */
public class ZeffoloActivity {
    public static void showInterstitialAd() {
        CallLog.record("ZeffoloActivity.showInterstitialAd");
    }
}

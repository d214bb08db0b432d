package org.zeffolo.harness;

import com.tovimek.zeffologame.AndroidJNI;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.zeffolo.engine.CallLog;
import org.zeffolo.engine.ZeffoloHelper;
import org.zeffolo.engine.ZeffoloRenderer;

/**
 * Runs the game library in a real JVM, as the Java side of a device would:
 * loads libzeffolo.so, gives it a 2048 x 1536 surface, steps frames of 1/60 s,
 * sends the bridge callbacks, and checks what the Java side was asked and what
 * the settings file holds.
 *
 * System properties: zeffolo.library (path of libzeffolo.so), zeffolo.probe
 * (path of the test-only libzeffolo_probe.so), zeffolo.dataDir (the settings
 * folder; the library reads it too, and the harness empties it first) and
 * zeffolo.checkLaunch ("true": also check what the launch itself does).
 */
public final class JniHarness {
    private static final float FRAME = 1f / 60f;
    private static final List<String> failures = new ArrayList<>();
    private static Path settingsFile;

    public static void main(String[] args) throws Exception {
        Path dataDir = Paths.get(required("zeffolo.dataDir"));
        emptyFolder(dataDir);
        settingsFile = dataDir.resolve("settings.json");

        System.load(required("zeffolo.library"));
        System.load(required("zeffolo.probe"));

        ZeffoloHelper.setCurrentLanguage("fr");
        ZeffoloRenderer renderer = new ZeffoloRenderer();
        renderer.onSurfaceCreated(2048, 1536);
        stepFrames(renderer, 120);

        if (Boolean.getBoolean("zeffolo.checkLaunch")) {
            checkLaunch();
        }
        checkBridgeTable();
        checkMissingMethods();
        checkNativeThread();
        checkLanguageQuery();
        checkScaleMyView();
        checkAdCallbacks(renderer);
        AndroidJNI.saveShareCallback();

        if (failures.isEmpty()) {
            System.out.println("JniHarness: all checks passed");
            return;
        }
        for (String f : failures) System.out.println("FAILED: " + f);
        System.exit(1);
    }

    // What a first launch leaves behind.
    private static void checkLaunch() throws IOException {
        List<String> calls = CallLog.snapshot();
        check(calls.contains("zeffolo.call_multilang(10)"), "launch sends call_multilang(10); calls: " + calls);
        check(calls.contains("ZeffoloHelper.getCurrentLanguage"), "launch asks for the device language; calls: " + calls);
        check(calls.contains("zeffolo.hideMore"), "the splash hides the promotion button; calls: " + calls);
        expectStored("isFirstTime", "bool", "true");
        expectStored("Speed", "int", "4");
        expectStored("Size1", "int", "3");
        expectStored("Contrast", "int", "3");
        expectStored("AdScaleRatio", "float", "1.0");
        expectStored("Scale_Ratio", "float", "1.0");
        expectStored("Ad_Gravity_Bottom", "bool", "true");
        expectStored("SkeletonResetData", "int", "1000");
        expectStored("SkeletonIndex", "int", "1");
    }

    // Each bridge operation reaches exactly its Java method with its argument.
    private static void checkBridgeTable() {
        String[][] table = {
            {"QELPromotion_ShowMoreButton", "zeffolo.showMore"},
            {"QELPromotion_HideMoreButton", "zeffolo.hideMore"},
            {"QELPromotion_ShowHomeScreenPopup(true)", "zeffolo.mainScreenTrue"},
            {"QELPromotion_ShowHomeScreenPopup(false)", "zeffolo.mainScreenFalse"},
            {"setMultiTouchOn(true)", "ZeffoloGLSurfaceView.multitouchon"},
            {"setMultiTouchOn(false)", "ZeffoloGLSurfaceView.multitouchoff"},
            {"ShowFullScreenAd", "ZeffoloActivity.showInterstitialAd"},
            {"My_LanguageCodeIs(10)", "zeffolo.call_multilang(10)"},
            {"My_LanguageCodeIs(27)", "zeffolo.call_multilang(27)"},
            {"Open_Share_Sheet", "AndroidJNI.SaveImageAndroidJNI(Image_Save.png)"},
            {"ShowExitOffer", "zeffolo.getInstance"},
            {"Initialize_AdmobBanner", null},
            {"LoadQELPromotion", null},
        };
        for (String[] row : table) {
            CallLog.clear();
            check(Probe.bridge(row[0]), "the probe knows " + row[0]);
            List<String> expected = row[1] == null ? Collections.emptyList() : Arrays.asList(row[1]);
            List<String> seen = CallLog.snapshot();
            check(seen.equals(expected), row[0] + " calls " + expected + ", saw " + seen);
        }
    }

    // A class or method the Java side lacks is skipped, and the VM is fine after.
    private static void checkMissingMethods() {
        CallLog.clear();
        check(!Probe.callVoid("com/tovimek/zeffologame/zeffolo", "noSuchMethod", "()V"), "a missing method is not called");
        check(!Probe.callVoid("com/tovimek/zeffologame/NoSuchClass", "showMore", "()V"), "a missing class is not called");
        check(!Probe.callVoid("com/tovimek/zeffologame/zeffolo", "showMore", "()V"),
                "a method with another signature is not called");
        check(CallLog.snapshot().isEmpty(), "nothing reached Java: " + CallLog.snapshot());
        Probe.bridge("QELPromotion_ShowMoreButton");
        check(CallLog.snapshot().equals(Arrays.asList("zeffolo.showMore")), "the next call works after a failed lookup");
    }

    private static void checkNativeThread() {
        CallLog.clear();
        Probe.hideMoreFromNativeThread();
        check(CallLog.snapshot().equals(Arrays.asList("zeffolo.hideMore")),
                "a native thread attaches and calls; saw " + CallLog.snapshot());
    }

    private static void checkLanguageQuery() {
        ZeffoloHelper.setCurrentLanguage("de");
        check("de".equals(Probe.currentLanguage()), "the device language comes from getCurrentLanguage");
        ZeffoloHelper.setCurrentLanguage(null);
        check("".equals(Probe.currentLanguage()), "a null language code reads as empty");
        ZeffoloHelper.setCurrentLanguage("fr");
    }

    private static void checkScaleMyView() {
        Object[][] table = {
            // text, ScalePixels after, IsScaleWithAnimation after
            {"89", 90f, true},
            {"-101", -100f, true},
            {"abc", 100f, false},  // not a number: the scale stays
        };
        for (Object[] row : table) {
            Probe.resetScale();
            AndroidJNI.ScaleMyView((String) row[0]);
            check(Probe.scalePixels() == (Float) row[1],
                    "ScaleMyView(\"" + row[0] + "\") gives ScalePixels " + row[1] + ", got " + Probe.scalePixels());
            check(Probe.isScaleWithAnimation() == (Boolean) row[2],
                    "ScaleMyView(\"" + row[0] + "\") gives IsScaleWithAnimation " + row[2]);
        }
        AndroidJNI.ScaleMyView("89");
        AndroidJNI.ScaleMyView("abc");
        check(Probe.scalePixels() == 90f, "bad text after 89 keeps 90");
        Probe.resetScale();
    }

    // The ad callbacks come from a Java thread of their own; the store is
    // written on the main thread at the next frame.
    private static void checkAdCallbacks(ZeffoloRenderer renderer) throws Exception {
        runOnOtherThread(AndroidJNI::isAdColonyAdAvailable);
        check(!readSettings().contains("\"isAdColonyAdAvailable\""), "no store write before the next frame");
        stepFrames(renderer, 1);
        expectStored("isAdColonyAdAvailable", "bool", "true");
        runOnOtherThread(AndroidJNI::AdColonyVideoShown);
        stepFrames(renderer, 1);
        expectStored("isAdColonyAdAvailable", "bool", "false");
    }

    private static void runOnOtherThread(Runnable r) throws InterruptedException {
        Thread t = new Thread(r, "java-side-callback");
        t.start();
        t.join();
    }

    private static void stepFrames(ZeffoloRenderer renderer, int frames) {
        for (int i = 0; i < frames; i++) renderer.stepFrame(FRAME);
    }

    private static void expectStored(String key, String type, String value) throws IOException {
        Pattern entry = Pattern.compile("\"" + Pattern.quote(key) + "\"\\s*:\\s*\\{\\s*\"type\"\\s*:\\s*\""
                + Pattern.quote(type) + "\"\\s*,\\s*\"value\"\\s*:\\s*" + Pattern.quote(value) + "\\s*\\}");
        String text = readSettings();
        check(entry.matcher(text).find(), "the store holds " + key + " = " + value + " (" + type + "); file:\n" + text);
    }

    private static String readSettings() throws IOException {
        Probe.waitForStore();
        if (!Files.exists(settingsFile)) return "";
        return new String(Files.readAllBytes(settingsFile), StandardCharsets.UTF_8);
    }

    private static void emptyFolder(Path dir) throws IOException {
        Files.createDirectories(dir);
        try (Stream<Path> entries = Files.list(dir)) {
            for (Path p : (Iterable<Path>) entries::iterator) Files.delete(p);
        }
    }

    private static String required(String property) {
        String value = System.getProperty(property);
        if (value == null || value.isEmpty()) throw new IllegalStateException("missing -D" + property);
        return value;
    }

    private static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }
}

package org.zeffolo.engine;

import java.util.ArrayList;
import java.util.List;

/**
 * Every call the game makes into the Java side, in order, as
 * "Class.method" or "Class.method(argument)". The harness reads it; on a
 * device it is only a short diagnostic trail.
 */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();

    private CallLog() {}

    public static synchronized void record(String call) {
        calls.add(call);
    }

    public static synchronized List<String> snapshot() {
        return new ArrayList<>(calls);
    }

    public static synchronized void clear() {
        calls.clear();
    }
}

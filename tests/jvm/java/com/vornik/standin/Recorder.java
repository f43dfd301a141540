package com.vornik.standin;

/** Every call the stand-ins receive, one line each, for the native tests to read back. */
public final class Recorder {
    private static final StringBuilder log = new StringBuilder();

    private Recorder() {}

    public static synchronized void record(String line) {
        log.append(line).append('\n');
    }

    /** The lines recorded since the last take. */
    public static synchronized String take() {
        String lines = log.toString();
        log.setLength(0);
        return lines;
    }
}

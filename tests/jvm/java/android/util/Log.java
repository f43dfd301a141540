package android.util;

import com.vornik.standin.Recorder;

public final class Log {
    private Log() {}

    public static int w(String tag, String message, Throwable cause) {
        Recorder.record("Log.w(" + tag + ", " + message + ", " + cause + ")");
        return 0;
    }
}

package android.os;

import com.vornik.standin.Recorder;
import java.util.Arrays;

public class Vibrator {
    public void vibrate(long milliseconds) {
        Recorder.record("vibrate(" + milliseconds + ")");
    }

    public void vibrate(long[] pattern, int repeat) {
        Recorder.record("vibrate(" + Arrays.toString(pattern) + ", " + repeat + ")");
    }

    public void cancel() {
        Recorder.record("cancel()");
    }
}

package android.app;

import android.content.Context;
import com.vornik.standin.Recorder;

public class Activity extends Context {
    public Activity(String label) {
        super(label);
    }

    public void onBackPressed() {
        Recorder.record(this + ".onBackPressed()");
    }

    public void runOnUiThread(Runnable action) {
        action.run();
    }
}

package com.vornik.engine;

import android.app.Activity;

/** The engine's player class as the native code sees it: the running activity and the message entry. */
public class PlayerActivity extends Activity {
    public static Activity currentActivity;

    public PlayerActivity(String label) {
        super(label);
    }

    /** Bound by the native bridge when it attaches; delivers to the named scene object. */
    public static native void nativeSendMessage(String objectName, String methodName, String data);
}

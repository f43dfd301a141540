package com.pellar.installreferrertracking;

import android.app.Activity;
import com.vornik.engine.PlayerActivity;
import com.vornik.standin.Recorder;

/** The referrer plugin as the tests play it: records its calls and answers when told to. */
public class InstallTracker {
    private static final InstallTracker instance = new InstallTracker();
    private static String callbackMethodName;

    public static InstallTracker getInstance() {
        Recorder.record("InstallTracker.getInstance()");
        return instance;
    }

    public void setCallbackMethodName(Activity activity, String methodName) {
        Recorder.record("setCallbackMethodName(" + activity + ", " + methodName + ")");
        callbackMethodName = methodName;
    }

    public void getInstallReferrer(Activity activity) {
        Recorder.record("getInstallReferrer(" + activity + ")");
    }

    /** The store's answer (null for none), sent the way the real plugin sends it. */
    public static void answer(String referrer) {
        PlayerActivity.nativeSendMessage("InstallTracker", callbackMethodName, referrer);
    }
}

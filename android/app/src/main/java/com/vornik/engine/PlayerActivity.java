package com.vornik.engine;

import android.app.Activity;
import android.os.Bundle;
import org.libsdl.app.SDLActivity;

/**
 * The engine's player class: SDL's activity, which loads the game's native library and runs
 * its main loop on SDL's thread. The native bridges read the running activity from
 * {@link #currentActivity}, and the Java plugins answer the game through
 * {@link #nativeSendMessage}.
 */
public class PlayerActivity extends SDLActivity {
    public static Activity currentActivity;

    /** Delivered to the named scene object's handler on the game's next frame; data may be null. */
    public static native void nativeSendMessage(String objectName, String methodName, String data);

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        currentActivity = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) {
            currentActivity = null;
        }
        super.onDestroy();
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }
}

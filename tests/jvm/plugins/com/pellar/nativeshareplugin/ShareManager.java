package com.pellar.nativeshareplugin;

import android.content.Context;
import com.vornik.standin.Recorder;

/** The share plugin as the tests play it: records the six arguments. */
public class ShareManager {
    public static void Share(Context context, String title, String subject, String text, byte[] image,
            String targetPackage) {
        Recorder.record("Share(" + context + ", " + quoted(title) + ", " + quoted(subject) + ", " + quoted(text)
                + ", " + bytes(image) + ", " + quoted(targetPackage) + ")");
    }

    private static String quoted(String text) {
        return text == null ? "null" : "\"" + text + "\"";
    }

    private static String bytes(byte[] image) {
        if (image == null) {
            return "null";
        }
        StringBuilder shown = new StringBuilder("[");
        for (int i = 0; i < image.length; ++i) {
            shown.append(i == 0 ? "" : " ").append(String.format("%02x", image[i] & 0xFF));
        }
        return shown.append("]").toString();
    }
}

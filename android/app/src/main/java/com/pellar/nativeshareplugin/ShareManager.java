package com.pellar.nativeshareplugin;

import android.app.Activity;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.support.v4.content.FileProvider;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;

/**
 * Opens Android's share sheet with a text and, when image bytes are given, that image, which
 * is written to the app's cache folder and offered through the app's file provider as a
 * content URI. Returns at once; what the player picks is not reported.
 */
public final class ShareManager {
    private static final String TAG = "ShareManager";
    /** Must stay among the file provider's shared paths (res/xml/file_paths.xml). */
    private static final String SHARE_FOLDER = "share";

    private ShareManager() {}

    public static void Share(Context context, String title, String subject, String text, byte[] image,
            String targetPackage) {
        try {
            Intent send = new Intent(Intent.ACTION_SEND);
            send.setType("text/plain");
            if (!isEmpty(subject)) {
                send.putExtra(Intent.EXTRA_SUBJECT, subject);
            }
            if (!isEmpty(text)) {
                send.putExtra(Intent.EXTRA_TEXT, text);
            }
            if (image != null && image.length > 0) {
                Uri uri = FileProvider.getUriForFile(context, context.getPackageName() + ".fileprovider",
                        writeImage(context, image));
                send.putExtra(Intent.EXTRA_STREAM, uri);
                send.setType(isJpeg(image) ? "image/jpeg" : "image/png");
                send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
            }
            if (!isEmpty(targetPackage)) {
                send.setPackage(targetPackage);
            }
            Intent chooser = Intent.createChooser(send, isEmpty(title) ? null : title);
            start(context, chooser);
        } catch (IOException | RuntimeException failure) {
            Log.w(TAG, "the share sheet could not be opened", failure);
        }
    }

    private static void start(final Context context, final Intent chooser) {
        if (context instanceof Activity) {
            ((Activity) context).runOnUiThread(() -> context.startActivity(chooser));
        } else {
            chooser.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
            context.startActivity(chooser);
        }
    }

    private static File writeImage(Context context, byte[] image) throws IOException {
        File folder = new File(context.getCacheDir(), SHARE_FOLDER);
        if (!folder.isDirectory() && !folder.mkdirs()) {
            throw new IOException("cannot make " + folder);
        }
        File file = new File(folder, isJpeg(image) ? "Share.jpg" : "Share.png");
        try (OutputStream out = new FileOutputStream(file)) {
            out.write(image);
        }
        return file;
    }

    private static boolean isJpeg(byte[] image) {
        return image.length > 2 && (image[0] & 0xFF) == 0xFF && (image[1] & 0xFF) == 0xD8;
    }

    private static boolean isEmpty(String text) {
        return text == null || text.isEmpty();
    }
}

package android.support.v4.content;

import android.content.Context;
import android.net.Uri;
import com.vornik.standin.Device;
import com.vornik.standin.Recorder;
import java.io.File;

public class FileProvider {
    public static Uri getUriForFile(Context context, String authority, File file) {
        Recorder.record("FileProvider.getUriForFile(" + context + ", " + authority + ", " + file.getPath() + ")");
        if (!file.getPath().startsWith(Device.sharedRoot)) {
            throw new IllegalArgumentException("Failed to find configured root that contains " + file.getPath());
        }
        return new Uri("content://" + authority + "/files/" + file.getName());
    }
}

package android.net;

import android.os.Parcelable;
import com.vornik.standin.Recorder;
import java.io.File;

public class Uri implements Parcelable {
    private final String text;

    public Uri(String text) {
        this.text = text;
    }

    public static Uri fromFile(File file) {
        Recorder.record("Uri.fromFile(" + file.getPath() + ")");
        return new Uri("file://" + file.getPath());
    }

    @Override
    public String toString() {
        return text;
    }
}

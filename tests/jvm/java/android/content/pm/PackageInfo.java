package android.content.pm;

import com.vornik.standin.Recorder;

public class PackageInfo {
    public int versionCode;
    public String versionName;
    public long longVersionCode;

    public long getLongVersionCode() {
        Recorder.record("getLongVersionCode()");
        return longVersionCode;
    }
}

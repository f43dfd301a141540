package android.content;

import android.content.pm.PackageManager;
import com.vornik.standin.Device;
import com.vornik.standin.Recorder;
import java.io.File;

/** A context that records what it is asked, under its label ("activity", "appContext"). */
public class Context {
    private final String label;

    public Context(String label) {
        this.label = label;
    }

    public String getPackageName() {
        Recorder.record(label + ".getPackageName()");
        return Device.packageName;
    }

    public Context getApplicationContext() {
        Recorder.record(label + ".getApplicationContext()");
        return Device.applicationContext;
    }

    public PackageManager getPackageManager() {
        Recorder.record(label + ".getPackageManager()");
        return Device.packageManager;
    }

    public Object getSystemService(String name) {
        Recorder.record(label + ".getSystemService(" + name + ")");
        return "vibrator".equals(name) ? Device.vibrator : null;
    }

    public void startActivity(Intent intent) {
        Recorder.record(label + ".startActivity(" + intent + ")");
    }

    public File getCacheDir() {
        return new File(System.getProperty("java.io.tmpdir"));
    }

    @Override
    public String toString() {
        return label;
    }
}

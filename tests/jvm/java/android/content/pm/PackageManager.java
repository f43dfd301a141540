package android.content.pm;

import com.vornik.standin.Device;
import com.vornik.standin.Recorder;

public class PackageManager {
    public static class NameNotFoundException extends Exception {
        private static final long serialVersionUID = 1L;

        public NameNotFoundException(String name) {
            super(name);
        }
    }

    public PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException {
        Recorder.record("getPackageInfo(" + packageName + ", " + flags + ")");
        if (!Device.packageInstalled || !packageName.equals(Device.packageName)) {
            throw new NameNotFoundException(packageName);
        }
        return Device.packageInfo;
    }
}

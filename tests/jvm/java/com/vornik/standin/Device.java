package com.vornik.standin;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.os.Build;
import android.os.Vibrator;
import com.vornik.engine.PlayerActivity;

/** The phone the stand-ins play: one activity, its package and its services, set by the tests. */
public final class Device {
    public static final PlayerActivity activity = new PlayerActivity("activity");
    public static final Context applicationContext = new Context("appContext");
    public static final PackageManager packageManager = new PackageManager();
    public static final PackageInfo packageInfo = new PackageInfo();
    public static final Vibrator standInVibrator = new Vibrator();

    public static String packageName;
    public static String sharedRoot;
    public static Vibrator vibrator;
    public static boolean packageInstalled;

    static {
        reset();
    }

    private Device() {}

    public static void reset() {
        PlayerActivity.currentActivity = activity;
        packageName = "com.vornik.blockpuzzle";
        sharedRoot = "/data/user/0/com.vornik.blockpuzzle/files/";
        vibrator = standInVibrator;
        packageInstalled = true;
        setPackage(7, 7L, "1.2.3");
        Build.VERSION.SDK_INT = 28;
        Build.TAGS = "release-keys";
        Recorder.take();
    }

    public static void setSdkInt(int level) {
        Build.VERSION.SDK_INT = level;
    }

    public static void setBuildTags(String tags) {
        Build.TAGS = tags;
    }

    public static void setPackage(int versionCode, long longVersionCode, String versionName) {
        packageInfo.versionCode = versionCode;
        packageInfo.longVersionCode = longVersionCode;
        packageInfo.versionName = versionName;
    }

    /** Whether the package manager knows the app's own package. */
    public static void setPackageInstalled(boolean installed) {
        packageInstalled = installed;
    }

    /** Files under this folder are the ones the file provider shares. */
    public static void setSharedRoot(String root) {
        sharedRoot = root;
    }

    public static void setVibratorPresent(boolean present) {
        vibrator = present ? standInVibrator : null;
    }

    public static void setCurrentActivity(boolean present) {
        PlayerActivity.currentActivity = present ? activity : null;
    }
}

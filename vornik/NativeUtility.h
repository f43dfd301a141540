// What the game knows of its own Android package and of the device, and the hand-over of an
// APK to Android's package installer. Every answer is asked of Android through the Java
// bridge each time; nothing is kept. Where no Java VM is attached (the desktop), the version
// comes from the settings ("versionCode", "versionName"), the API level is 0, the build
// tags are "", OnBackPressed does nothing and InstallApp answers false.
//
// VersionCode, SDKInt, GetVersionName, BuildTags and OnBackPressed let a failure of the
// bridge reach their caller as engine::JavaError; the InstallApp family catches every
// failure and answers false.
#pragma once

#include <cstdint>
#include <string>

namespace vornik {

class NativeUtility {
public:
    NativeUtility() = delete;

    // The installed package's version code; from API 28 the low 32 bits of the long one.
    static std::int32_t VersionCode();
    static std::int32_t SDKInt();
    static std::string GetVersionName();
    static std::string BuildTags();
    static void OnBackPressed();
    // True when the request was handed to Android.
    static bool InstallApp(const std::string& apkPath);
    // A file URI and the installer's own screen, for Android before 7.0.
    static bool InstallAppBelowAPI24(const std::string& apkPath);
    // A content URI from the app's file provider, for Android 7.0 on.
    static bool InstallAppAboveAPI24(const std::string& apkPath);
};

}  // namespace vornik

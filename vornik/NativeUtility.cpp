/*
 * Reads package and device facts from Android through the Java bridge, and starts the installer
 * for an APK. The readers test for a Java VM first and fall back to settings or fixed values.
 * InstallApp picks one of two routes by API level; each builds a view intent from the same
 * helpers, fills in the APK's URI and flags, and starts it. On these routes a bridge exception
 * ends as a logged warning and false.
 */
#include "vornik/NativeUtility.h"

#include <exception>

#include "engine/Debug.h"
#include "engine/JavaBridge.h"
#include "engine/Settings.h"

namespace vornik {

namespace {

using engine::JavaBridge;
using engine::JavaObject;

constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kApkMimeType = "application/vnd.android.package-archive";
// The JNI form of the Intent type. The setters of an intent return the intent itself, so this
// serves as their return type as well as an argument type.
constexpr const char* kIntentSignature = "Landroid/content/Intent;";

// The installed package's PackageInfo.
JavaObject InstalledPackageInfo() {
    const JavaObject activity = JavaBridge::CurrentActivity();
    const JavaObject packageManager =
        JavaBridge::CallObject(activity, "getPackageManager", "()Landroid/content/pm/PackageManager;");
    const std::string packageName = JavaBridge::CallString(activity, "getPackageName", "()Ljava/lang/String;");
    // Flags of 0 ask for no optional sections; the version code and version name are filled in
    // without them. The signature must match the Java method exactly, int flags included, for the
    // lookup to find it.
    return JavaBridge::CallObject(packageManager, "getPackageInfo",
                                  "(Ljava/lang/String;I)Landroid/content/pm/PackageInfo;",
                                  {std::string_view(packageName), std::int32_t{0}});
}

JavaObject NewFile(const std::string& path) {
    return JavaBridge::NewObject(JavaBridge::FindClass("java.io.File"), "(Ljava/lang/String;)V",
                                 {std::string_view(path)});
}

JavaObject NewViewIntent(const JavaObject& intentClass) {
    // The action's text is read from Android's own constant, so intentClass must be the Intent
    // class.
    const std::string action = JavaBridge::GetStaticString(intentClass, "ACTION_VIEW");
    return JavaBridge::NewObject(intentClass, "(Ljava/lang/String;)V", {std::string_view(action)});
}

// Android's addFlags ORs the new bits into those already set, so repeated calls add up. It changes
// the intent in place, which is why the returned object can be dropped.
void AddFlags(const JavaObject& intent, std::int32_t flags) {
    JavaBridge::CallObject(intent, "addFlags", std::string("(I)") + kIntentSignature, {flags});
}

// Sets URI and type in one call because Android's setData clears the type and setType clears the
// data; two separate calls would leave just the later one.
void SetApkData(const JavaObject& intent, const JavaObject& uri) {
    JavaBridge::CallObject(intent, "setDataAndType",
                           std::string("(Landroid/net/Uri;Ljava/lang/String;)") + kIntentSignature,
                           {uri, std::string_view(kApkMimeType)});
}

void StartActivity(const JavaObject& activity, const JavaObject& intent) {
    JavaBridge::CallVoid(activity, "startActivity", std::string("(") + kIntentSignature + ")V", {intent});
}

// Gives the catch blocks a single expression to return: it logs which variant failed and why, then
// answers false.
bool Refused(const char* variant, const std::exception& error) {
    engine::Debug::LogWarning(std::string(variant) + ": Android did not take the APK: " + error.what());
    return false;
}

}  // namespace

std::int32_t NativeUtility::VersionCode() {
    if (!JavaBridge::IsAvailable()) {
        return engine::Settings::GetInt("versionCode", 0);
    }
    const JavaObject info = InstalledPackageInfo();
    // getLongVersionCode exists from API 28 on; older systems have just the int field read below.
    // The long holds a major version in its upper half, which the mask drops: 0x100000005 gives 5.
    if (SDKInt() >= 28) {
        const std::int64_t longVersionCode = JavaBridge::CallLong(info, "getLongVersionCode", "()J");
        // The low 32 bits, which come out negative when bit 31 is set.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(longVersionCode & 0xFFFFFFFF));
    }
    return JavaBridge::GetInt(info, "versionCode");
}

std::int32_t NativeUtility::SDKInt() {
    if (!JavaBridge::IsAvailable()) {
        // 0 is below every real API level, so comparisons such as the one in VersionCode take the
        // branch for old systems.
        return 0;
    }
    // The class reference goes with this scope, whether the read succeeds or throws.
    const JavaObject version = JavaBridge::FindClass("android.os.Build$VERSION");
    return JavaBridge::GetStaticInt(version, "SDK_INT");
}

std::string NativeUtility::GetVersionName() {
    if (!JavaBridge::IsAvailable()) {
        return engine::Settings::GetString("versionName", "");
    }
    return JavaBridge::GetString(InstalledPackageInfo(), "versionName");
}

std::string NativeUtility::BuildTags() {
    if (!JavaBridge::IsAvailable()) {
        return "";
    }
    const JavaObject build = JavaBridge::FindClass("android.os.Build");
    return JavaBridge::GetStaticString(build, "TAGS");
}

void NativeUtility::OnBackPressed() {
    if (!JavaBridge::IsAvailable()) {
        return;
    }
    JavaBridge::CallVoid(JavaBridge::CurrentActivity(), "onBackPressed", "()V");
}

// From Android 7.0 (API 24) an app that targets it may not pass a file URI to another app, hence
// the split at 24. Both variants catch their own exceptions, so the handler here is chiefly for a
// failure of SDKInt.
bool NativeUtility::InstallApp(const std::string& apkPath) {
    try {
        return SDKInt() >= 24 ? InstallAppAboveAPI24(apkPath) : InstallAppBelowAPI24(apkPath);
    } catch (const std::exception& error) {
        return Refused("InstallApp", error);
    }
}

bool NativeUtility::InstallAppAboveAPI24(const std::string& apkPath) {
    try {
        const JavaObject activity = JavaBridge::CurrentActivity();
        const JavaObject context =
            JavaBridge::CallObject(activity, "getApplicationContext", "()Landroid/content/Context;");
        // The authority must equal the one the app's manifest declares for its FileProvider, or
        // getUriForFile throws and the answer is false. For a package "a.b" it is
        // "a.b.fileprovider".
        const std::string authority =
            JavaBridge::CallString(context, "getPackageName", "()Ljava/lang/String;") + ".fileprovider";

        const JavaObject intentClass = JavaBridge::FindClass(kIntentClass);
        const JavaObject intent = NewViewIntent(intentClass);
        const std::int32_t newTask = JavaBridge::GetStaticInt(intentClass, "FLAG_ACTIVITY_NEW_TASK");
        const std::int32_t grantRead = JavaBridge::GetStaticInt(intentClass, "FLAG_GRANT_READ_URI_PERMISSION");

        const JavaObject file = NewFile(apkPath);
        // getUriForFile accepts only files under the paths configured for the provider; an APK
        // stored elsewhere makes it throw.
        const JavaObject uri = JavaBridge::CallStaticObject(
            JavaBridge::FindClass("android.support.v4.content.FileProvider"), "getUriForFile",
            "(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;",
            {context, std::string_view(authority), file});
        SetApkData(intent, uri);
        AddFlags(intent, newTask);
        // The content URI belongs to this app's provider, so the installer can read the APK only
        // with this grant. It must be on the intent before StartActivity.
        AddFlags(intent, grantRead);
        StartActivity(activity, intent);
        return true;
    } catch (const std::exception& error) {
        return Refused("InstallAppAboveAPI24", error);
    }
}

bool NativeUtility::InstallAppBelowAPI24(const std::string& apkPath) {
    try {
        const JavaObject intentClass = JavaBridge::FindClass(kIntentClass);
        const std::int32_t newTask = JavaBridge::GetStaticInt(intentClass, "FLAG_ACTIVITY_NEW_TASK");
        const JavaObject intent = NewViewIntent(intentClass);

        const JavaObject file = NewFile(apkPath);
        // A file URI carries no grant: the installer opens the path itself, so the file must be
        // readable to other apps.
        const JavaObject uri = JavaBridge::CallStaticObject(JavaBridge::FindClass("android.net.Uri"), "fromFile",
                                                            "(Ljava/io/File;)Landroid/net/Uri;", {file});
        SetApkData(intent, uri);
        AddFlags(intent, newTask);
        // Naming package and class makes the intent explicit, so Android does not look for other
        // apps that could open an APK. On a device without this screen startActivity throws, and
        // the answer is false.
        JavaBridge::CallObject(intent, "setClassName",
                               std::string("(Ljava/lang/String;Ljava/lang/String;)") + kIntentSignature,
                               {std::string_view("com.android.packageinstaller"),
                                std::string_view("com.android.packageinstaller.PackageInstallerActivity")});
        StartActivity(JavaBridge::CurrentActivity(), intent);
        return true;
    } catch (const std::exception& error) {
        return Refused("InstallAppBelowAPI24", error);
    }
}

}  // namespace vornik

// The bridge to Java on Android: open classes, read fields, make objects and call methods,
// through JNI's function tables (nothing links a Java VM). The VM is handed over once: on
// Android AttachAndroid takes SDL's, and the desktop tests attach one of their own. Without
// a VM IsAvailable() is false and every call throws JavaError, so callers answer their
// desktop defaults.
//
// Signatures are JNI's ("(Ljava/lang/String;I)V" for a method, "I" for a field). Each
// argument is checked against its signature before the call; a Java exception, a missing
// class or member, a mismatched argument or a null target becomes a JavaError, with the
// Java exception cleared. Local references never outlive a call, on any path. Any thread
// may call: one the VM does not know is attached on first use and detached when it ends.
// Java strings cross as UTF-16, so any UTF-8 text survives the trip; a null string reads "".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Java class or object held by a global reference, released with its last copy.
class JavaObject {
public:
    JavaObject() = default;
    bool IsNull() const { return ref_ == nullptr; }
    explicit operator bool() const { return !IsNull(); }

    // For engine sources: a JNI global reference (a jobject) and the deleter that releases it.
    explicit JavaObject(std::shared_ptr<void> ref) : ref_(std::move(ref)) {}
    void* get() const { return ref_.get(); }

private:
    std::shared_ptr<void> ref_;
};

// One argument: null, a boolean, an int, a long, a text (a new java.lang.String), an
// object, a byte[] or a long[] (the arrays are copied into Java for the call).
using JavaArg = std::variant<std::nullptr_t, bool, std::int32_t, std::int64_t, std::string_view, JavaObject,
                             std::span<const std::uint8_t>, std::span<const std::int64_t>>;
using JavaArgs = std::initializer_list<JavaArg>;

class JavaBridge {
public:
    JavaBridge() = delete;

    // The engine's Android player class: the game's SDL activity. Its static field
    // "currentActivity" (an android.app.Activity) is the running activity, and its static
    // native nativeSendMessage(objectName, methodName, data) reaches Messenger::Send.
    static constexpr const char* kPlayerClass = "com.vornik.engine.PlayerActivity";
    static constexpr const char* kActivitySignature = "Landroid/app/Activity;";

    // javaVM is a JavaVM*. Binds the player class's native entry when the class is there.
    static void Attach(void* javaVM);
    // SDL's VM and activity (the activity's class loader finds the app's classes from any
    // thread). False, with nothing attached, where there is no Android.
    static bool AttachAndroid();
    // Forgets the VM; global references still held are then left to the VM.
    static void Detach();
    static bool IsAvailable();

    // "android.os.Build$VERSION" or "android/os/Build$VERSION".
    static JavaObject FindClass(std::string_view name);
    // The static field "currentActivity" of the player class.
    static JavaObject CurrentActivity();

    static std::int32_t GetStaticInt(const JavaObject& javaClass, std::string_view field);
    static std::string GetStaticString(const JavaObject& javaClass, std::string_view field);
    static JavaObject GetStaticObject(const JavaObject& javaClass, std::string_view field, std::string_view signature);
    static std::int32_t GetInt(const JavaObject& object, std::string_view field);
    static std::string GetString(const JavaObject& object, std::string_view field);

    static JavaObject NewObject(const JavaObject& javaClass, std::string_view signature, JavaArgs args = {});

    static void CallVoid(const JavaObject& object, std::string_view method, std::string_view signature,
                         JavaArgs args = {});
    static bool CallBoolean(const JavaObject& object, std::string_view method, std::string_view signature,
                            JavaArgs args = {});
    static std::int32_t CallInt(const JavaObject& object, std::string_view method, std::string_view signature,
                                JavaArgs args = {});
    static std::int64_t CallLong(const JavaObject& object, std::string_view method, std::string_view signature,
                                 JavaArgs args = {});
    static JavaObject CallObject(const JavaObject& object, std::string_view method, std::string_view signature,
                                 JavaArgs args = {});
    static std::string CallString(const JavaObject& object, std::string_view method, std::string_view signature,
                                  JavaArgs args = {});

    static void CallStaticVoid(const JavaObject& javaClass, std::string_view method, std::string_view signature,
                               JavaArgs args = {});
    static JavaObject CallStaticObject(const JavaObject& javaClass, std::string_view method, std::string_view signature,
                                       JavaArgs args = {});
    static std::string CallStaticString(const JavaObject& javaClass, std::string_view method,
                                        std::string_view signature, JavaArgs args = {});
};

}  // namespace engine

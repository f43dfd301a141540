/*
 * Starts one Java VM for the whole test program and supplies the fixture's shared helpers. The
 * global environment runs StartVm before the first test and stores its result: an empty string
 * means the VM is attached to JavaBridge, and other text is the reason each JvmTest gives for
 * skipping. A machine without a JDK therefore skips these tests instead of failing them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/JavaBridge.h"
#include "tests/jvm/JvmFixture.h"

#if __has_include(<jni.h>)
#include <jni.h>
#define BP_HAVE_JNI 1
#endif

// The Java VM handles SIGSEGV itself (null checks, safepoints): AddressSanitizer must not take
// it, and the VM's own allocations at exit are not ours to report.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace jvmtest {

namespace {

// The initial text is not empty, so until the environment has run, the VM counts as unavailable.
std::string& Reason() {
    static std::string reason = "the Java VM was not started";
    return reason;
}

#ifdef BP_HAVE_JNI
std::string StartVm() {
    const std::string library = BP_JVM_LIBRARY;
    if (library.empty()) {
        return "no JDK was found when the build was configured";
    }
    // The library is loaded at run time, so the program itself does not have to link against a
    // JDK. The handle stays open because the VM's code must remain mapped.
    void* jvm = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (jvm == nullptr) {
        return "no JDK: cannot load " + library + " (" + dlerror() + ")";
    }
    using CreateVm = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateVm>(dlsym(jvm, "JNI_CreateJavaVM"));
    if (create == nullptr) {
        return "no JDK: " + library + " has no JNI_CreateJavaVM";
    }
    // The option array points into this string, so it must stay alive and unchanged until the
    // create call returns.
    std::string classPath = std::string("-Djava.class.path=") + BP_JVM_CLASSPATH;
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},  // the VM checks every JNI call we make
        {const_cast<char*>("-Xrs"), nullptr},         // and leaves the process's signals alone
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
    };
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = sizeof(options) / sizeof(options[0]);
    arguments.options = options;
    // An option the VM does not know makes the start fail instead of being dropped silently.
    arguments.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
        return "the Java VM in " + library + " did not start";
    }
    engine::JavaBridge::Attach(vm);
    return "";
}
#else
std::string StartVm() { return "no JDK: the build found no jni.h"; }
#endif

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Reason() = StartVm(); }
};

}  // namespace

const std::string& SkipReason() { return Reason(); }

void JvmTest::SetUp() {
    // The skip macro returns from SetUp, so the reset below, which needs a running VM, is not
    // reached, and GoogleTest leaves out the test body.
    if (!SkipReason().empty()) {
        GTEST_SKIP() << "Java bridge tests skipped: " << SkipReason();
    }
    Device("reset", "()V");
}

void JvmTest::Device(std::string_view method, std::string_view signature, engine::JavaArgs args) {
    engine::JavaBridge::CallStaticVoid(Class("com.vornik.standin.Device"), method, signature, args);
}

std::vector<std::string> JvmTest::Calls() {
    std::istringstream lines(
        engine::JavaBridge::CallStaticString(Class("com.vornik.standin.Recorder"), "take", "()Ljava/lang/String;"));
    std::vector<std::string> calls;
    // An empty record gives an empty list, and a newline at the very end adds no extra entry.
    for (std::string line; std::getline(lines, line);) {
        calls.push_back(line);
    }
    return calls;
}

}  // namespace jvmtest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new jvmtest::JvmEnvironment);
    return RUN_ALL_TESTS();
}

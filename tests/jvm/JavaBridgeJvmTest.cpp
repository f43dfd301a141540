#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/JavaBridge.h"
#include "tests/jvm/JvmFixture.h"

namespace jvmtest {
namespace {

using engine::JavaBridge;
using engine::JavaError;

class JavaBridgeJvmTest : public JvmTest {};

// Only JavaError is caught; an exception of another type passes through and fails the test. The
// fallback text matches none of the expected fragments, so a call that wrongly succeeds is
// noticed.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const JavaError& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(JavaBridgeJvmTest, TextsKeepEveryCharacterBothWays) {
    const auto stringClass = Class("java.lang.String");
    // The text mixes UTF-8 sequences of two, four and three bytes, since Java's own modified UTF-8
    // encodes the four-byte kind differently.
    const std::string text = "caf\xC3\xA9 \xF0\x9F\x8F\x86 \xE2\x82\xAC";
    const auto made = JavaBridge::NewObject(stringClass, "(Ljava/lang/String;)V", {std::string_view(text)});
    EXPECT_EQ(JavaBridge::CallInt(made, "length", "()I"), 9);  // the trophy is a surrogate pair
    EXPECT_EQ(JavaBridge::CallStaticString(stringClass, "valueOf", "(Ljava/lang/Object;)Ljava/lang/String;", {made}),
              text);
    EXPECT_TRUE(
        JavaBridge::CallBoolean(made, "startsWith", "(Ljava/lang/String;)Z", {std::string_view("caf\xC3\xA9")}));
}

TEST_F(JavaBridgeJvmTest, FaultsBecomeErrorsAndLeaveTheVmUsable) {
    const auto integer = Class("java.lang.Integer");
    // Each expected text is only a fragment of the message, because the wording around it may
    // vary.
    const struct {
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        {[&] {
             JavaBridge::CallStaticObject(integer, "valueOf", "(Ljava/lang/String;)Ljava/lang/Integer;",
                                          {std::string_view("twelve")});
         },
         "java.lang.NumberFormatException: For input string: \"twelve\""},
        {[] { JavaBridge::FindClass("com.vornik.Missing"); }, "com/vornik/Missing"},
        {[&] { JavaBridge::GetStaticInt(integer, "NO_SUCH_FIELD"); }, "NoSuchFieldError"},
        {[&] { JavaBridge::CallStaticVoid(integer, "noSuchMethod", "()V"); }, "NoSuchMethodError"},
        {[&] { JavaBridge::CallStaticObject(integer, "valueOf", "(I)Ljava/lang/Integer;", {std::string_view("1")}); },
         "argument 1 does not fit type I"},
        {[&] { JavaBridge::CallStaticObject(integer, "valueOf", "(I)Ljava/lang/Integer;", {}); },
         "takes 1 arguments, not 0"},
        {[&] { JavaBridge::CallStaticObject(integer, "valueOf", "(I", {std::int32_t{1}}); }, "malformed signature"},
        {[&] { JavaBridge::CallVoid(engine::JavaObject(), "run", "()V"); }, "null object"},
        {[&] {
             const auto number =
                 JavaBridge::CallStaticObject(integer, "valueOf", "(I)Ljava/lang/Integer;", {std::int32_t{5}});
             // The object is an Integer instance, not the Integer class, so a static lookup on it
             // must be refused.
             JavaBridge::GetStaticInt(number, "MAX_VALUE");
         },
         "not a class"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.call);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Nothing is left pending: the next call works.
        EXPECT_EQ(JavaBridge::GetStaticInt(integer, "MAX_VALUE"), 2147483647);
    }
}

TEST_F(JavaBridgeJvmTest, AnyThreadMayCall) {
    std::int32_t fromThread = 0;
    std::thread caller([&] { fromThread = JavaBridge::GetStaticInt(Class("android.os.Build$VERSION"), "SDK_INT"); });
    caller.join();
    EXPECT_EQ(fromThread, 28);
}

}  // namespace
}  // namespace jvmtest

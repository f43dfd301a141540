#include <gtest/gtest.h>

#include "engine/JavaBridge.h"

namespace {

using engine::JavaBridge;
using engine::JavaError;
using engine::JavaObject;

// The desktop game runs with no Java VM: every call must fail as an error the callers catch,
// never crash. The calls through a real VM are tested by the jvm_tests program.
TEST(JavaBridgeTest, WithoutAVmEveryCallFailsCleanly) {
    ASSERT_FALSE(JavaBridge::IsAvailable());
    const JavaObject none;
    EXPECT_THROW(JavaBridge::FindClass("android.os.Build"), JavaError);
    EXPECT_THROW(JavaBridge::CurrentActivity(), JavaError);
    EXPECT_THROW(JavaBridge::GetStaticInt(none, "SDK_INT"), JavaError);
    EXPECT_THROW(JavaBridge::CallVoid(none, "cancel", "()V"), JavaError);
    EXPECT_THROW(JavaBridge::NewObject(none, "(Ljava/lang/String;)V", {std::string_view("x")}), JavaError);
    EXPECT_FALSE(JavaBridge::AttachAndroid());
    EXPECT_FALSE(JavaBridge::IsAvailable());
}

}  // namespace

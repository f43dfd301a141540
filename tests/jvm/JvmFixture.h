// Tests of the Java bridges inside a real Java VM, started once for the program by JvmMain
// with the stand-in classes on its class path. Each test starts from the stand-in phone's
// defaults (API 28, package com.vornik.blockpuzzle, a vibrator) and an empty call record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/JavaBridge.h"

namespace jvmtest {

// Why the VM could not be had; empty when it runs.
const std::string& SkipReason();

class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;

    static engine::JavaObject Class(std::string_view name) { return engine::JavaBridge::FindClass(name); }
    // A static void method of the stand-in phone (com.vornik.standin.Device).
    static void Device(std::string_view method, std::string_view signature, engine::JavaArgs args = {});
    // The calls the stand-ins recorded since the last look, one line each.
    static std::vector<std::string> Calls();
};

}  // namespace jvmtest

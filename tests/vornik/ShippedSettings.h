// The settings the game ships with, loaded for one test and cleared afterwards, so a test
// can override the keys it needs as the command line would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "engine/Settings.h"

class ShippedSettings {
public:
    ShippedSettings() {
        std::string error;
        EXPECT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json", &error)) << error;
    }
    ~ShippedSettings() { engine::Settings::Clear(); }
    ShippedSettings(const ShippedSettings&) = delete;
    ShippedSettings& operator=(const ShippedSettings&) = delete;

    static void Set(const std::string& assignment) {
        std::string error;
        EXPECT_TRUE(engine::Settings::Override(assignment, &error)) << error;
    }
};

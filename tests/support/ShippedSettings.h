// The settings the game ships with (content/settings.json), loaded fresh for a test that
// overrides a few of them, as the app does with --setting: an override must name a known key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "engine/Settings.h"

namespace testsupport {

// Nothing listens on the discard port of loopback: a post goes nowhere and fails at once.
inline constexpr const char* kClosedBackend = "http://127.0.0.1:9/";

// Replaces the current settings with the shipped ones, the backend and the connectivity probe
// pointed at a closed port so that no test talks to a server running on this machine; fails
// the calling test when the file cannot be read.
inline void LoadShippedSettings() {
    std::string error;
    ASSERT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json", &error)) << error;
    ASSERT_TRUE(engine::Settings::Override(std::string("backendBaseUrl=") + kClosedBackend, &error)) << error;
    ASSERT_TRUE(engine::Settings::Override(std::string("connectivityProbeUrl=") + kClosedBackend, &error)) << error;
}

}  // namespace testsupport

// The settings the game ships with (content/settings.json), loaded fresh for a test that
// overrides a few of them, as the app does with --setting: an override must name a known key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "engine/Settings.h"

namespace testsupport {

// Replaces the current settings with the shipped ones; fails the calling test when the file
// cannot be read.
inline void LoadShippedSettings() {
    std::string error;
    ASSERT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json", &error)) << error;
}

}  // namespace testsupport

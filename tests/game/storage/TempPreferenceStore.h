// A preference store, credential store and data folder of the test's own, removed afterwards, so that tests
// never see each other's values nor the developer's real store.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/SecureStore.h"

namespace game::testing {

class TempPreferenceStore {
public:
    TempPreferenceStore() : previousDataPath_(engine::Application::persistentDataPath()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '-';
            }
        }
        // The process id keeps runs of the same test from two builds apart.
        root_ = std::filesystem::temp_directory_path() / ("bp-prefs-test-" + std::to_string(::getpid()) + "-" + name);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        std::filesystem::create_directories(root_);
        engine::Application::SetPersistentDataPath(root_);
        engine::PlayerPrefs::Open(root_ / engine::PlayerPrefs::kFileName);
        engine::SecureStore::Open(root_ / engine::SecureStore::kFileName);
    }
    ~TempPreferenceStore() {
        engine::PlayerPrefs::Close();
        engine::SecureStore::Close();
        engine::Application::SetPersistentDataPath(previousDataPath_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempPreferenceStore(const TempPreferenceStore&) = delete;
    TempPreferenceStore& operator=(const TempPreferenceStore&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path previousDataPath_;
    std::filesystem::path root_;
};

}  // namespace game::testing

/*
 * Gives the process a private data folder for as long as one object lives. The constructor
 * remembers the old path, makes the folder, points the app at it and then opens the stores inside
 * it. The destructor closes the stores before it puts the path back and removes the files. The
 * path is process-wide, so nested objects must end in reverse order of creation.
 */
#include "tests/support/TempDataFolder.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/SecureStore.h"

namespace testsupport {

namespace {

// Letters, digits and dashes only: a test name may carry slashes (parameterised cases).
std::string FolderName(std::string_view label) {
    // Keeps folders of one process apart even under the same label: in process 42, "a/b" first
    // gives bp-a-b-42-0 and then bp-a-b-42-1.
    static std::atomic<int> counter{0};
    std::string name = "bp-";
    for (const char c : label) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '-';
    }
    return name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

TempDataFolder::TempDataFolder(std::string_view label, Stores stores)
    : previousDataPath_(engine::Application::persistentDataPath()),
      path_(std::filesystem::temp_directory_path() / FolderName(label)) {
    // Clears what an earlier process with the same id may have left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
    engine::Application::SetPersistentDataPath(path_);
    if (stores == Stores::Open) {
        engine::PlayerPrefs::Open(path_ / engine::PlayerPrefs::kFileName);
        engine::SecureStore::Open(path_ / engine::SecureStore::kFileName);
    }
}

TempDataFolder::~TempDataFolder() {
    // Closed whether this folder opened them or the code under test did.
    engine::PlayerPrefs::Close();
    engine::SecureStore::Close();
    engine::Application::SetPersistentDataPath(previousDataPath_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport

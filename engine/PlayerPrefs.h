// The preference store: integer and text values by key that outlive the app, in one SQLite
// file under the app's data folder (prefs.sqlite unless Open names another file). Every
// write is committed before it returns. Used unopened, it opens the file in
// Application::persistentDataPath() and follows that folder if it changes. A value of the
// other kind under a key reads as the default. A damaged file is moved aside and a fresh
// store begins; a file that can be read but not written gives its values and keeps changes
// in memory; with no usable file at all the values live in memory for this run. Nothing
// here throws. Credentials belong in SecureStore, never here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    static constexpr const char* kFileName = "prefs.sqlite";

    // True when the values are kept in the file; false when the store fell back to memory.
    static bool Open(const std::filesystem::path& file);
    static void Close();
    // The file in use; empty while closed or in memory.
    static std::filesystem::path path();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Folds the store's write log into its file; the scene calls it when the app goes to
    // the background, where a phone may end the app without warning.
    static void Checkpoint();
    // A write that met a file locked by another process waits in memory (and reads see it);
    // the scene calls this once a frame to make it. Cheap when nothing waits.
    static void RetryPendingWrites();
};

}  // namespace engine

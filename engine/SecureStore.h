// The protected store for credentials (access tokens and the like), apart from the plain
// preferences: credentials.sqlite in the app's data folder, readable and writable by its
// owner only (mode 0600, set before any secret is written and checked again on every
// open; a link in its place is refused). Replaced values are overwritten on disk and its
// write log is emptied after every write. Same behaviour as PlayerPrefs otherwise: every
// write committed before it returns, opened on first use, nothing thrown. Values never
// reach the log; messages name the key at most.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SecureStore {
public:
    SecureStore() = delete;

    static constexpr const char* kFileName = "credentials.sqlite";

    // True when the values are kept in the file; false when the store fell back to memory.
    static bool Open(const std::filesystem::path& file);
    static void Close();
    // The file in use; empty while closed or in memory.
    static std::filesystem::path path();

    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Writes a lock held back are retried; the scene calls it once a frame.
    static void RetryPendingWrites();
};

}  // namespace engine

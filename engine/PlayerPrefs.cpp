/*
 * Forwards each preference call to one process-wide SqliteStore. Reads, writes and deletes go
 * through OpenStore, which opens the default file on demand; the calls that manage the store
 * itself use Store directly and so do not trigger that opening.
 */
#include "engine/PlayerPrefs.h"

#include <cstdint>
#include <utility>

#include "engine/Application.h"
#include "engine/SqliteStore.h"

namespace engine {

namespace {

SqliteStore& Store() {
    static SqliteStore store("preference store");
    return store;
}

SqliteStore& OpenStore() {
    // Runs before each keyed access and DeleteAll, so the current data folder is looked up anew
    // every time.
    Store().OpenDefaultIfNeeded(Application::persistentDataPath() / PlayerPrefs::kFileName);
    return Store();
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& file) { return Store().Open(file); }

void PlayerPrefs::Close() { Store().Close(); }

std::filesystem::path PlayerPrefs::path() { return Store().path(); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    // A stored 3000000000 does not fit a 32-bit int, so it reads as the default instead of being
    // cut down to a wrong number.
    const std::optional<std::int64_t> value = OpenStore().ReadInt(key);
    // Only SetInt writes integers, but a file edited by hand may hold anything.
    return value && std::in_range<int>(*value) ? static_cast<int>(*value) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { OpenStore().WriteInt(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = OpenStore().ReadText(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { OpenStore().WriteText(key, value); }

bool PlayerPrefs::HasKey(std::string_view key) { return OpenStore().Has(key); }

void PlayerPrefs::DeleteKey(std::string_view key) { OpenStore().Delete(key); }

void PlayerPrefs::DeleteAll() { OpenStore().DeleteAll(); }

void PlayerPrefs::RetryPendingWrites() { Store().RetryPendingWrites(); }

void PlayerPrefs::Checkpoint() {
    if (Store().IsOpen()) {
        Store().Checkpoint();
    }
}

}  // namespace engine

#include "engine/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/SqliteStore.h"

namespace engine {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

SqliteStore& Store() {
    static SqliteStore store("credential store", /*secureDelete=*/true);
    return store;
}

// An existing file gets its mode put right (it may have been copied in, or made under a
// loose umask); a missing one is made owner-only before SQLite ever writes to it. A link is
// refused, never followed: it could point the secrets, or a mode change, anywhere.
bool MakeOwnerOnly(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            Debug::LogError("credential store: " + file.string() + " is not a plain file (a link?); it is not used");
            return false;
        }
        if ((info.st_mode & 0777U) != kOwnerOnly) {
            Debug::LogWarning("credential store: " + file.string() + " was readable by others; made owner-only");
            const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            const int failure = fd < 0 || ::fchmod(fd, kOwnerOnly) != 0 ? errno : 0;
            if (fd >= 0) {
                ::close(fd);
            }
            if (failure != 0) {
                Debug::LogError("credential store: cannot make " + file.string() +
                                " owner-only: " + std::generic_category().message(failure));
                return false;
            }
        }
        return true;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
        Debug::LogError("credential store: cannot create " + file.string() + ": " +
                        std::generic_category().message(errno));
        return false;
    }
    // The umask may have taken away the owner's write bit; set the mode outright.
    const bool fixed = ::fchmod(fd, kOwnerOnly) == 0;
    ::close(fd);
    return fixed;
}

// SQLite gives its journal files the mode of the store; old ones may predate a fix.
bool PrepareCredentialFile(const std::filesystem::path& file) {
    if (!MakeOwnerOnly(file)) {
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path sidecar(file.string() + suffix);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(sidecar, ec)) && !MakeOwnerOnly(sidecar)) {
            return false;
        }
    }
    return true;
}

SqliteStore& OpenStore() {
    Store().OpenDefaultIfNeeded(Application::persistentDataPath() / SecureStore::kFileName, PrepareCredentialFile);
    return Store();
}

}  // namespace

bool SecureStore::Open(const std::filesystem::path& file) { return Store().Open(file, PrepareCredentialFile); }

void SecureStore::Close() { Store().Close(); }

void SecureStore::RetryPendingWrites() { Store().RetryPendingWrites(); }

std::filesystem::path SecureStore::path() { return Store().path(); }

std::string SecureStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = OpenStore().ReadText(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

void SecureStore::SetString(std::string_view key, std::string_view value) { OpenStore().WriteText(key, value); }

bool SecureStore::HasKey(std::string_view key) { return OpenStore().Has(key); }

void SecureStore::DeleteKey(std::string_view key) { OpenStore().Delete(key); }

}  // namespace engine

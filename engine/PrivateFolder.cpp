/*
 * Creates a folder chain from the top down by recursing into the parent first, and gives up at the
 * first level that fails.
 */
#include "engine/PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>

namespace engine {

bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    if (folder.empty() || std::filesystem::is_directory(folder, error)) {
        return !error;
    }
    const std::filesystem::path parent = folder.parent_path();
    // The recursion ends at an existing folder, at the empty parent of a relative path, or at the
    // root, whose parent is itself.
    if (!parent.empty() && parent != folder && !MakePrivateFolder(parent, error)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        if (errno == EEXIST && std::filesystem::is_directory(folder, error)) {
            return true;  // made by someone else meanwhile
        }
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    // mkdir's mode passes through the umask; set it outright.
    if (::chmod(folder.c_str(), 0700) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    return true;
}

}  // namespace engine

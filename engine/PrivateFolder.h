// The app's own folders (the data folder and what it holds) are made for the owner alone,
// whatever the process umask: other users on a shared machine have no business there.
#pragma once

#include <filesystem>
#include <system_error>

namespace engine {

// Makes the folder and any missing parents; the folders it makes get mode 0700. An existing
// folder is left as it is (it may be one the player chose, such as a home folder).
bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

}  // namespace engine

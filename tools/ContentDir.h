// Where a content generator writes: the content/ folder of the repository root given as
// the first argument (or the current folder), or that folder itself when it is content/.
#pragma once

#include <filesystem>
#include <stdexcept>

inline std::filesystem::path ContentDir(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path given = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    if (fs::is_directory(given / "content"))
        return given / "content";
    if (fs::is_directory(given))
        return given;
    throw std::runtime_error("no such directory: " + given.string());
}

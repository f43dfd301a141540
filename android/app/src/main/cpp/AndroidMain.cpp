// The Android start: SDL's activity loads this library and calls its main (SDL_main, as
// SDL.h renames it) on SDL's own thread. Content and fonts ship as APK assets listed in
// content.index; they are unpacked into the app's storage whenever that list changes, so
// the engine reads them as files as it does on the desktop.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/JavaBridge.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kIndex = "content.index";
constexpr Sint64 kMaxAssetBytes = 64 * 1024 * 1024;

// An asset of the APK (SDL reads relative paths from the assets), whole; false when missing.
bool ReadAsset(const std::string& name, std::string& bytes) {
    SDL_RWops* in = SDL_RWFromFile(name.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    const Sint64 size = SDL_RWsize(in);
    const bool fits = size >= 0 && size <= kMaxAssetBytes;
    if (fits) {
        bytes.resize(static_cast<std::size_t>(size));
    }
    const bool read = fits && (size == 0 || SDL_RWread(in, bytes.data(), 1, bytes.size()) == bytes.size());
    SDL_RWclose(in);
    return read;
}

bool WriteFile(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only names inside the unpack folder: no absolute paths, no "..".
bool IsSafeName(const std::string& name) {
    const fs::path path(name);
    if (name.empty() || path.is_absolute()) {
        return false;
    }
    for (const fs::path& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

void UnpackAssets(const fs::path& root) {
    std::string index;
    if (!ReadAsset(kIndex, index)) {
        engine::Debug::LogError("the APK has no content.index: the game's content is missing");
        return;
    }
    if (ReadFile(root / kIndex) == index) {
        return;  // unpacked by an earlier start of this build
    }
    std::istringstream names(index);
    for (std::string name; std::getline(names, name);) {
        std::string bytes;
        if (!IsSafeName(name) || !ReadAsset(name, bytes) || !WriteFile(root / name, bytes)) {
            engine::Debug::LogError("cannot unpack the asset " + name);
            return;  // the index stays old, so the next start tries again
        }
    }
    WriteFile(root / kIndex, index);
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
    engine::JavaBridge::AttachAndroid();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    const char* internalStorage = SDL_AndroidGetInternalStoragePath();
    if (internalStorage == nullptr) {
        engine::Debug::LogError(std::string("the app's own storage is out of reach: ") + SDL_GetError());
        return 1;
    }
    const fs::path storage = internalStorage;
    const fs::path unpacked = storage / "assets";
    UnpackAssets(unpacked);
    engine::Application::SetContentPath(unpacked / "content");
    engine::Application::SetFontPath(unpacked / "fonts");
    engine::Application::SetTemporaryCachePath(storage / "cache");
    return app::App::Main({"--data-dir", (storage / "data").string()}, std::cout, std::cerr);
}

#include "engine/SpriteSheet.h"

#include <SDL.h>

#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<SpriteSheet>>& Cache() {
    static std::map<std::string, std::shared_ptr<SpriteSheet>> cache;
    return cache;
}

struct Decoded {
    std::shared_ptr<SpriteSheet> sheet;
    std::string error;
};

// Sheets being decoded ahead, by name; only the main thread touches this map.
std::map<std::string, std::future<Decoded>>& Pending() {
    static std::map<std::string, std::future<Decoded>> pending;
    return pending;
}

// A sheet or texture name is a plain file name inside content/sprites, never a path that
// could reach elsewhere.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::shared_ptr<SpriteSheet> Fail(const std::string& message, std::string* error) {
    Debug::LogError(message);
    if (error != nullptr) {
        *error = message;
    }
    return nullptr;
}

bool ReadText(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

template <class T>
bool ReadField(const nlohmann::json& object, const char* key, T& value) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return true;  // a missing key keeps the default
    }
    if (!it->is_number()) {
        return false;
    }
    value = it->get<T>();
    return true;
}

// Checks one entry of "sprites" and makes its sprite; an empty string when all is well.
std::string ParseSprite(const nlohmann::json& entry, const std::shared_ptr<Texture>& texture, float pixelsPerUnit,
                        SpritePtr& sprite) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
        return "an entry without a name";
    }
    const std::string name = entry["name"].get<std::string>();
    PixelRect rect;
    Vector2 pivot{0.5F, 0.5F};
    if (!ReadField(entry, "x", rect.x) || !ReadField(entry, "y", rect.y) || !ReadField(entry, "w", rect.w) ||
        !ReadField(entry, "h", rect.h) || !ReadField(entry, "pivotX", pivot.x) ||
        !ReadField(entry, "pivotY", pivot.y)) {
        return "sprite " + name + " has a field that is not a number";
    }
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x > texture->width() - rect.w ||
        rect.y > texture->height() - rect.h) {
        return "sprite " + name + " lies outside its texture";
    }
    sprite = std::make_shared<Sprite>(name, texture, rect, pivot, pixelsPerUnit);
    return {};
}

std::shared_ptr<SpriteSheet> LoadFromDisk(const std::string& name, std::string* error) {
    const std::filesystem::path folder = Application::contentPath() / "sprites";
    const std::filesystem::path atlasFile = folder / (name + ".json");
    std::string text;
    if (!ReadText(atlasFile, text)) {
        return Fail("sprite sheet " + name + " not found: " + atlasFile.string(), error);
    }
    const nlohmann::json atlas = nlohmann::json::parse(text, nullptr, false);
    if (atlas.is_discarded() || !atlas.is_object()) {
        return Fail("sprite sheet " + name + ": " + atlasFile.string() + " is not a JSON object", error);
    }
    std::string textureName = name + ".png";
    if (const auto it = atlas.find("texture"); it != atlas.end()) {
        if (!it->is_string() || !IsPlainFileName(it->get<std::string>())) {
            return Fail("sprite sheet " + name + ": \"texture\" must name a file beside the atlas", error);
        }
        textureName = it->get<std::string>();
    }
    float pixelsPerUnit = 100.0F;
    if (!ReadField(atlas, "pixelsPerUnit", pixelsPerUnit) || !(pixelsPerUnit > 0.0F)) {
        return Fail("sprite sheet " + name + ": \"pixelsPerUnit\" must be a positive number", error);
    }
    const auto sprites = atlas.find("sprites");
    if (sprites == atlas.end() || !sprites->is_array()) {
        return Fail("sprite sheet " + name + ": \"sprites\" must be a list", error);
    }
    std::string textureError;
    std::shared_ptr<Texture> texture = Texture::Load(folder / textureName, &textureError);
    if (!texture) {
        return Fail("sprite sheet " + name + ": " + textureError, error);
    }
    std::vector<SpritePtr> list;
    list.reserve(sprites->size());
    for (const nlohmann::json& entry : *sprites) {
        SpritePtr sprite;
        if (std::string problem = ParseSprite(entry, texture, pixelsPerUnit, sprite); !problem.empty()) {
            return Fail("sprite sheet " + name + ": " + problem, error);
        }
        list.push_back(std::move(sprite));
    }
    return std::make_shared<SpriteSheet>(name, std::move(list));
}
}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::string& name, std::string* error) {
    if (!IsPlainFileName(name)) {
        return Fail("sprite sheet name \"" + name + "\" is not a plain name", error);
    }
    auto& cache = Cache();
    if (const auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<SpriteSheet> sheet;
    if (auto pending = Pending().find(name); pending != Pending().end()) {
        Decoded decoded = pending->second.get();  // its failure was logged where it happened
        Pending().erase(pending);
        if (error != nullptr) {
            *error = decoded.error;
        }
        sheet = std::move(decoded.sheet);
    } else {
        sheet = LoadFromDisk(name, error);
    }
    if (sheet) {
        cache.emplace(name, sheet);
    }
    return sheet;
}

void SpriteSheet::ClearCache() {
    for (auto& [name, pending] : Pending()) {
        pending.wait();
    }
    Pending().clear();
    Cache().clear();
}

void SpriteSheet::PreloadAll() {
    const std::filesystem::path folder = Application::contentPath() / "sprites";
    std::error_code ec;
    Texture::PrepareDecoders();  // once, here, not racing on the threads
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& file = entry.path();
        const std::string name = file.stem().string();
        if (file.extension() != ".json" || !IsPlainFileName(name) || Cache().count(name) != 0 ||
            Pending().count(name) != 0) {
            continue;
        }
        Pending().emplace(name, std::async(std::launch::async, [name] {
                              Decoded decoded;
                              decoded.sheet = LoadFromDisk(name, &decoded.error);
                              // SDL keeps its error text per thread; this thread is not SDL's
                              // own, so it must let go of it itself.
                              SDL_TLSCleanup();
                              return decoded;
                          }));
    }
}

SpritePtr SpriteSheet::Find(const std::string& spriteName) const {
    for (const SpritePtr& sprite : sprites_) {
        if (sprite->name() == spriteName) {
            return sprite;
        }
    }
    Debug::LogError("sprite sheet " + name_ + " has no sprite named " + spriteName);
    return nullptr;
}

}  // namespace engine

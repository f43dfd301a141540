/*
 * Turns atlas JSON into sheets of sprites and keeps the loaded sheets in a process-wide cache by
 * name. Load checks the name, tries the cache, then reads the atlas file and hands its text to
 * FromAtlasText, which checks the fields, opens the texture and builds the sprites. A failure at
 * any step logs a message and gives null, never a partial sheet. The sprites of a sheet built this
 * way share one texture, so the functions that walk the cache look at the first sprite only.
 */
#include "engine/SpriteSheet.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/JsonText.h"
#include "engine/TextFile.h"

namespace engine {

namespace {
// A std::map, so walks over the cache go in name order, not in loading order.
std::map<std::string, std::shared_ptr<SpriteSheet>>& Cache() {
    static std::map<std::string, std::shared_ptr<SpriteSheet>> cache;
    return cache;
}

// A sheet or texture name is a plain file name inside content/sprites, never a path that
// could reach elsewhere.
bool IsPlainFileName(const std::string& name) {
    // A zero byte would end the name early once it reaches the system as a C string, so the file
    // opened would not be the one named.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Returns null so that callers can report and leave in one statement; the message is logged even
// when error is null.
std::shared_ptr<SpriteSheet> Fail(const std::string& message, std::string* error) {
    Debug::LogError(message);
    if (error != nullptr) {
        *error = message;
    }
    return nullptr;
}

constexpr std::size_t kMaxAtlasBytes = 1024U * 1024U;
// Positions and sizes in pixels fit any texture we decode, with room to spare.
constexpr double kMaxPixelCoordinate = 1 << 20;
// Limits pivots on both sides of zero, and pixelsPerUnit from above.
constexpr double kMaxPivotOrScale = 1e6;

// A missing key keeps the default. An integer field takes only a JSON integer within
// [low, high], a float field any finite number within it: a value converted blindly could
// wrap (4294967376 reads as 80) or be undefined.
template <class T>
bool ReadField(const nlohmann::json& object, const char* key, T& value, double low, double high) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    // For an integer field 80.0 is refused, since JSON stores it as floating point; a float field
    // takes both 80 and 80.5.
    if (std::is_integral_v<T> ? !it->is_number_integer() : !it->is_number()) {
        return false;
    }
    // The range is tested on the double, before any narrowing. On failure value keeps what it
    // held.
    const double number = it->get<double>();
    if (!std::isfinite(number) || number < low || number > high) {
        return false;
    }
    // The integer's way through double is exact: the limits used here reach at most 2^20, far
    // below the 2^53 where doubles start to skip whole numbers.
    value = static_cast<T>(std::is_integral_v<T> ? static_cast<double>(it->get<std::int64_t>()) : number);
    return true;
}

// The optional "border" of an entry: whole pixels at each side, the two of an axis together
// no wider than the sprite. False when it is given but not so.
bool ReadBorder(const nlohmann::json& entry, const PixelRect& rect, PixelBorder& border) {
    // Needs a rect that has been checked already, because its width and height are the limits.
    // Each side is held to 0..limit before the sums, which therefore stay small. With w 80, left
    // 40 and right 40 pass, while 41 and 40 do not.
    const auto it = entry.find("border");
    if (it == entry.end()) {
        return true;
    }
    if (!it->is_object()) {
        return false;
    }
    const auto side = [&it](const char* key, int& value, int limit) {
        return ReadField(*it, key, value, 0.0, static_cast<double>(limit));
    };
    return side("left", border.left, rect.w) && side("right", border.right, rect.w) &&
           side("top", border.top, rect.h) && side("bottom", border.bottom, rect.h) &&
           border.left + border.right <= rect.w && border.top + border.bottom <= rect.h;
}

// Checks one entry of "sprites" and makes its sprite; an empty string when all is well.
std::string ParseSprite(const nlohmann::json& entry, const std::shared_ptr<Texture>& texture, float pixelsPerUnit,
                        SpritePtr& sprite) {
    // The order matters: operator[] on a const object requires the key to exist, so contains()
    // comes first.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
        return "an entry without a name";
    }
    const std::string name = entry["name"].get<std::string>();
    PixelRect rect;
    Vector2 pivot{0.5F, 0.5F};
    // Negative values pass this step on purpose of range only; the check against the texture below
    // turns them away with its own message.
    const auto pixels = [&entry](const char* key, int& value) {
        return ReadField(entry, key, value, -kMaxPixelCoordinate, kMaxPixelCoordinate);
    };
    const auto pivotField = [&entry](const char* key, float& value) {
        return ReadField(entry, key, value, -kMaxPivotOrScale, kMaxPivotOrScale);
    };
    if (!pixels("x", rect.x) || !pixels("y", rect.y) || !pixels("w", rect.w) || !pixels("h", rect.h) ||
        !pivotField("pivotX", pivot.x) || !pivotField("pivotY", pivot.y)) {
        return "sprite " + name + " has a field that is not a number in range (whole pixels for x, y, w, h)";
    }
    // Subtracting the size from the texture's avoids a sum that could overflow. In a texture 256
    // wide a sprite of w 80 may start at x 176 at most; one wider than the texture makes the
    // difference negative, so no x fits.
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x > texture->width() - rect.w ||
        rect.y > texture->height() - rect.h) {
        return "sprite " + name + " lies outside its texture";
    }
    PixelBorder border;
    if (!ReadBorder(entry, rect, border)) {
        return "sprite " + name + " has a border that is not whole pixels inside the sprite";
    }
    // The Sprite constructor registers the region with the texture through WatchRegion, so the
    // rectangle has to be checked by now.
    sprite = std::make_shared<Sprite>(name, texture, rect, pivot, pixelsPerUnit, border);
    return {};
}

// Expects a name that Load has found plain, since it becomes part of the path.
std::shared_ptr<SpriteSheet> LoadFromDisk(const std::string& name, std::string* error) {
    const std::filesystem::path folder = Application::contentPath() / "sprites";
    const std::filesystem::path atlasFile = folder / (name + ".json");
    std::string reason;
    const std::optional<std::string> text = ReadTextFile(atlasFile, kMaxAtlasBytes, &reason);
    if (!text) {
        return Fail("sprite sheet " + name + " not found: " + atlasFile.string() + " (" + reason + ")", error);
    }
    return SpriteSheet::FromAtlasText(name, *text, folder, error);
}
}  // namespace

// The atlas path is built for messages only, as the text is already in hand. The name also
// supplies the default texture file, NAME.png.
std::shared_ptr<SpriteSheet> SpriteSheet::FromAtlasText(const std::string& name, std::string_view text,
                                                        const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path atlasFile = folder / (name + ".json");
    std::string reason;
    const std::optional<nlohmann::json> parsed = ParseJsonText(text, &reason);
    if (!parsed || !parsed->is_object()) {
        return Fail("sprite sheet " + name + ": " + atlasFile.string() + " is not a JSON object" +
                        (parsed ? std::string() : " (" + reason + ")"),
                    error);
    }
    const nlohmann::json& atlas = *parsed;
    std::string textureName = name + ".png";
    if (const auto it = atlas.find("texture"); it != atlas.end()) {
        if (!it->is_string() || !IsPlainFileName(it->get<std::string>())) {
            return Fail("sprite sheet " + name + ": \"texture\" must name a file beside the atlas", error);
        }
        textureName = it->get<std::string>();
    }
    float pixelsPerUnit = 100.0F;
    // The second test is made on the float: 1e-50 is within the range as a double but becomes 0
    // when narrowed, and Sprite::size() divides by this value.
    if (!ReadField(atlas, "pixelsPerUnit", pixelsPerUnit, 0.0, kMaxPivotOrScale) || !(pixelsPerUnit > 0.0F)) {
        return Fail("sprite sheet " + name + ": \"pixelsPerUnit\" must be a positive number", error);
    }
    const auto sprites = atlas.find("sprites");
    // An empty list is accepted and gives a sheet without sprites, which is why the cache walks
    // below test for that.
    if (sprites == atlas.end() || !sprites->is_array()) {
        return Fail("sprite sheet " + name + ": \"sprites\" must be a list", error);
    }
    std::string textureError;
    // Only the header for now: the pixels are decoded when the sheet is first drawn.
    std::shared_ptr<Texture> texture = Texture::Open(folder / textureName, &textureError);
    if (!texture) {
        return Fail("sprite sheet " + name + ": " + textureError, error);
    }
    std::vector<SpritePtr> list;
    list.reserve(sprites->size());
    // One bad entry rejects the whole sheet. Names are not compared, so duplicates stay in the
    // list.
    for (const nlohmann::json& entry : *sprites) {
        SpritePtr sprite;
        if (std::string problem = ParseSprite(entry, texture, pixelsPerUnit, sprite); !problem.empty()) {
            return Fail("sprite sheet " + name + ": " + problem, error);
        }
        list.push_back(std::move(sprite));
    }
    return std::make_shared<SpriteSheet>(name, std::move(list));
}

// Callers share one sheet per name until ClearCache. A failure is not cached, so the next call
// reads the disk again.
std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::string& name, std::string* error) {
    if (!IsPlainFileName(name)) {
        return Fail("sprite sheet name \"" + name + "\" is not a plain name", error);
    }
    auto& cache = Cache();
    if (const auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<SpriteSheet> sheet = LoadFromDisk(name, error);
    if (sheet) {
        cache.emplace(name, sheet);
    }
    return sheet;
}

// Drops the cache's share only: a sheet held elsewhere lives on, and a later Load makes a separate
// one.
void SpriteSheet::ClearCache() { Cache().clear(); }

std::shared_ptr<SpriteSheet> SpriteSheet::Loaded(const std::string& name) {
    const auto it = Cache().find(name);
    return it != Cache().end() ? it->second : nullptr;
}

// Calls apply once per sprite, not once per texture: twelve sprites on one texture give twelve
// calls, so apply must tolerate repeats.
void SpriteSheet::ForEachTexture(const std::function<void(Texture&)>& apply) const {
    for (const SpritePtr& sprite : sprites_) {
        if (sprite->texture()) {
            apply(*sprite->texture());
        }
    }
}

void SpriteSheet::SetShownRarely(bool rarely) const {
    ForEachTexture([rarely](Texture& texture) { texture.SetShownRarely(rarely); });
}

void SpriteSheet::SetResting(bool resting) const {
    ForEachTexture([resting](Texture& texture) { texture.SetResting(resting); });
}

// The limit is inclusive: with maxPixels 262144 a 512 x 512 picture still qualifies. The product
// is taken in 64 bits because 65536 x 65536 does not fit in 32.
void SpriteSheet::DecodeSmallAhead(std::uint64_t maxPixels) {
    for (const auto& [name, sheet] : Cache()) {
        if (sheet->sprites_.empty()) {
            continue;
        }
        // Not null for a cached sheet, as FromAtlasText gives up when the texture cannot be
        // opened.
        const std::shared_ptr<Texture>& texture = sheet->sprites_.front()->texture();
        // One decoded before is drawn, or was: its renderer holds it, and decoding it again
        // would only keep a second copy.
        if (texture->decodeCount() == 0 && !texture->shownRarely() &&
            static_cast<std::uint64_t>(texture->width()) * static_cast<std::uint64_t>(texture->height()) <= maxPixels) {
            texture->DecodeAhead();
        }
    }
}

// Asks in name order and stops at the first yes, so pick may not see every sheet. It must not
// clear the cache, which is being walked.
std::shared_ptr<Texture> SpriteSheet::FirstTexture(const std::function<bool(Texture&)>& pick) {
    for (const auto& [name, sheet] : Cache()) {
        if (!sheet->sprites_.empty() && sheet->sprites_.front()->texture() &&
            pick(*sheet->sprites_.front()->texture())) {
            return sheet->sprites_.front()->texture();
        }
    }
    return nullptr;
}

// A linear search in sheet order, so the first of several equal names wins. The result shares
// ownership and outlives the sheet if need be.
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

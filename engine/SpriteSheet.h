// A sprite sheet loaded by name from content/sprites: NAME.png and NAME.json, which lists
// the sprites in sheet order:
//   {"texture": "NAME.png", "pixelsPerUnit": 128,
//    "sprites": [{"name": "...", "x": 0, "y": 0, "w": 80, "h": 80, "pivotX": 0.5, "pivotY": 0.5}]}
// A sprite drawn sliced also gives the pixels its border keeps unstretched:
//   "border": {"left": 40, "top": 0, "right": 40, "bottom": 0}
// Loaded sheets are cached by name for the life of the app. Loading reads the atlas and the
// picture's header only: the pixels are decoded when the sheet is first drawn (Texture).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

class SpriteSheet {
public:
    // Null, with a clear message (logged and in *error), when the sheet is missing or
    // malformed; never throws.
    static std::shared_ptr<SpriteSheet> Load(const std::string& name, std::string* error = nullptr);
    static void ClearCache();
    // The sheet if it is loaded already, else null; never reads a file.
    static std::shared_ptr<SpriteSheet> Loaded(const std::string& name);
    // Starts decoding, on the background threads, every loaded sheet whose picture has at
    // most maxPixels pixels, was never decoded and is not shown rarely: small sheets
    // (effects, praise, pieces) are then ready before their first draw, while big ones wait
    // until they are drawn.
    static void DecodeSmallAhead(std::uint64_t maxPixels);
    // The first loaded sheet's texture for which `pick` answers true, or null.
    static std::shared_ptr<Texture> FirstTexture(const std::function<bool(Texture&)>& pick);
    // The sheet an atlas text describes, its texture read from folder; not cached.
    static std::shared_ptr<SpriteSheet> FromAtlasText(const std::string& name, std::string_view text,
                                                      const std::filesystem::path& folder, std::string* error);

    const std::string& name() const { return name_; }
    const std::vector<SpritePtr>& sprites() const { return sprites_; }
    // Null, with a logged message, when no sprite carries the name.
    SpritePtr Find(const std::string& spriteName) const;
    // The sheet is on screen only once in a while (see Texture::SetShownRarely), or again as
    // often as any.
    void SetShownRarely(bool rarely = true) const;
    // The sheet rests, or is drawn again as any (see Texture::SetResting).
    void SetResting(bool resting) const;

    SpriteSheet(std::string name, std::vector<SpritePtr> sprites)
        : name_(std::move(name)), sprites_(std::move(sprites)) {}

private:
    void ForEachTexture(const std::function<void(Texture&)>& apply) const;

    std::string name_;
    std::vector<SpritePtr> sprites_;
};

}  // namespace engine

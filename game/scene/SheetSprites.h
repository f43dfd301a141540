// Sprites of the shipped sheets, looked up by sheet and name for the scene's builders.
#pragma once

#include <string>

#include "engine/Sprite.h"

namespace game {

class SheetSprites {
public:
    // Null (logged by the sheet) when the sheet or the sprite is missing.
    static engine::SpritePtr Find(const std::string& sheetName, const std::string& spriteName);
    // The same, from a sheet on screen only once in a while (the start's screens, the
    // overlays, the chest popup): the sheet is then kept in memory only while it shows.
    static engine::SpritePtr FindShownRarely(const std::string& sheetName, const std::string& spriteName);
};

}  // namespace game

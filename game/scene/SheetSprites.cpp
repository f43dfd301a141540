/*
 * Both lookups load the sheet by name first, then ask it for the sprite, and a sheet that fails to
 * load yields null.
 */
#include "game/scene/SheetSprites.h"

#include "engine/SpriteSheet.h"

namespace game {

engine::SpritePtr SheetSprites::Find(const std::string& sheetName, const std::string& spriteName) {
    const auto sheet = engine::SpriteSheet::Load(sheetName);
    return sheet ? sheet->Find(spriteName) : nullptr;
}

engine::SpritePtr SheetSprites::FindShownRarely(const std::string& sheetName, const std::string& spriteName) {
    const auto sheet = engine::SpriteSheet::Load(sheetName);
    if (!sheet) {
        return nullptr;
    }
    // This marks the whole sheet, not just the requested sprite.
    sheet->SetShownRarely();
    return sheet->Find(spriteName);
}

}  // namespace game

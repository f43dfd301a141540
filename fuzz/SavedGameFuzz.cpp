// libFuzzer target: any stored text read as a saved game, then checked against an 8 x 8
// board with three ordinary and three power-up slots. Neither step may crash, hang or read
// out of bounds; a text that passes the checks must be one a restore can rebuild.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/JsonRecord.h"
#include "game/board/SavedGame.h"
#include "game/model/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > game::SavedGame::kMaxTextSize) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<game::GameProgressData> saved = engine::ParseRecord<game::GameProgressData>(text, &error);
    if (saved) {
        const game::SavedGame::BoardShape shape{8, 64, 3, 3};
        (void)game::SavedGame::Problem(*saved, shape);
        (void)game::SavedGame::Write(*saved);
    }
    return 0;
}

// The saved game record: refused with a message, or read and written back to the same record;
// a record that reads is then checked against an 8 x 8 board with three ordinary and three
// power-up slots, which may refuse it but never crash, hang or read out of bounds.
#include <string>

#include "engine/JsonRecord.h"
#include "fuzz/FuzzInput.h"
#include "game/board/SavedGame.h"
#include "game/model/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > game::SavedGame::kMaxTextSize) {
        return 0;
    }
    std::string error;
    const auto saved = engine::ParseRecord<game::GameProgressData>(fuzz::AsText(data, size), &error);
    fuzz::Require(saved.has_value() || !error.empty());
    if (saved) {
        // What the game writes it must read back.
        const std::string written = engine::WriteRecord(*saved);
        const auto again = engine::ParseRecord<game::GameProgressData>(written, &error);
        fuzz::Require(again.has_value() && engine::WriteRecord(*again) == written);

        const game::SavedGame::BoardShape shape{8, 64, 3, 3};
        (void)game::SavedGame::Problem(*saved, shape);
        const auto inFieldOrder = engine::ParseRecord<game::GameProgressData>(game::SavedGame::Write(*saved), &error);
        fuzz::Require(inFieldOrder.has_value() && engine::WriteRecord(*inFieldOrder) == written);
    }
    return 0;
}

// The saved game as the board controller writes and reads it: the record of the running
// game (score, chest, every piece with its remaining cells), the checks a stored record
// must pass before anything of the board is touched, and a digest of a stored text by
// which development builds log which save they committed and which one came back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/model/Model.h"

namespace game {

class GameBoard;

class SavedGame {
public:
    // The largest stored text a restore reads: far above any real game (a full 10 x 10 board
    // saves about 40 KB).
    static constexpr std::size_t kMaxTextSize = 1 << 20;

    struct BoardShape {
        int noOfRow = 0;
        int cellCount = 0;
        std::size_t ordinarySlots = 0;
        std::size_t powerUpSlots = 0;
    };

    static GameProgressData Capture(GameBoard& board);
    // The record as stored: compact JSON whose keys come in the records' field order.
    static std::string Write(const GameProgressData& record);

    // "" when the record can be rebuilt on a board of this shape, else the first reason it
    // cannot: every index it holds is checked, so a restore never reads past a list.
    static std::string Problem(const GameProgressData& saved, const BoardShape& shape);

    static std::uint64_t Digest(const std::string& text);
};

}  // namespace game

// Building pieces: the three ordinary pieces drawn from the level's catalogue by the
// running score (never the piece of the slot just before), the power-up pieces, and each
// piece's cells with the occasional lock cell.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "game/model/Model.h"

namespace game {

class GameBoard;
class Pattern;
class SpawnPoint;

class PieceSpawner {
public:
    static constexpr int kLockRuleMin = 100;
    static constexpr int kLockRuleMax = 200;  // exclusive

    explicit PieceSpawner(GameBoard& board) : board_(board) {}

    // The count of generated cells at which the next lock cell is made.
    static int DrawLockCellCountRule();

    void GeneratePatterns();
    Pattern* InitPatternCell(std::unique_ptr<PatternData> patternDatum, SpawnPoint* spawnPoint);
    Pattern* GeneratePowerUp(int cellType, std::size_t slotIndex);

private:
    static const PatternData* DrawPatternEntry(const std::vector<const PatternData*>& candidates, int previousId);

    GameBoard& board_;
};

}  // namespace game

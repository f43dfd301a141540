// The chest of the board controller: cleared lines fill it, a full chest opens at the end
// of a settled move and its popup grants a key, hammer or cross laser into the power-up
// slots, whose badges count the pieces waiting there. The board controller keeps the
// fields and delegates its chest operations here.
#pragma once

#include "engine/Routine.h"

namespace game {

class GameBoard;
class SpawnPoint;

class Chest {
public:
    // Keys and cross lasers are limited within each cycle of this many openings.
    static constexpr int kCycleLength = 10;
    static constexpr int kMaxKeysPerCycle = 2;
    static constexpr int kMaxLasersPerCycle = 2;

    explicit Chest(GameBoard& board) : board_(board) {}

    void SetChestProgress(int value);
    engine::Routine GenerateMagicCells();
    // Runs GenerateMagicCells as the board's routine; a new game stops it.
    engine::RoutineHandle StartOpening();
    void OpenMagicBox(int magicCellId);
    void GenerateMagicCell(int magicCellId);
    void ManageChest();
    void ClearMagicCells();

private:
    int ChooseMagicCell() const;
    void CountOpening(int magicCellId);
    int WaitingOfType(int cellType) const;
    static void UpdateBadge(SpawnPoint* slot, int count, int& previousCount);

    GameBoard& board_;
    engine::RoutineHandle opening_;
};

}  // namespace game

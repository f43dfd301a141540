// The one test peer of GameBoard (its friend): sets the flags whose setters are private and
// reaches the few private steps that tests drive on their own. Every test that needs it
// includes this header; nobody defines another class of this name.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "game/board/GameBoard.h"

namespace game {

class GameBoardTestAccess {
public:
    static void SetIsGameEnd(GameBoard& board, bool value) { board.isGameEnd_ = value; }
    static void SetIsMagicBoxOpen(GameBoard& board, bool value) { board.isMagicBoxOpen_ = value; }
    static void SetColourSprites(GameBoard& board, std::vector<engine::SpritePtr> normal,
                                 std::vector<engine::SpritePtr> highlight, std::vector<engine::SpritePtr> disabled,
                                 std::vector<engine::SpritePtr> bomb) {
        board.normalCellSprites_ = std::move(normal);
        board.highlighCellSprites_ = std::move(highlight);
        board.disabledCellSprites_ = std::move(disabled);
        board.bombCellSprites_ = std::move(bomb);
    }
};

}  // namespace game

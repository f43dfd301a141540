// The sheets only a move draws: the removal effects and the praise. Once the game has ended
// no move can come until the next game, so while it rests they count as shown rarely and the
// renderer gives them back with what it made of them; a new game marks them as before, and
// a frame with time to spare readies them again ahead of its first clear.
#pragma once

namespace game {

class MoveArt {
public:
    static void SetResting(bool resting);
};

}  // namespace game

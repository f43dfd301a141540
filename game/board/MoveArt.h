// The sheets only a move draws: the removal effects and the praise. From the moment no piece
// fits, no move can come until a second chance is granted or the next game starts, so while
// play rests they count as shown rarely and the renderer gives them back with what it made of
// them; when play goes on they are marked as before, drawn again from their files, and a
// frame with time to spare readies them ahead of the next clear.
#pragma once

namespace game {

class MoveArt {
public:
    static void SetResting(bool resting);
};

}  // namespace game

// Sheets the game leaves resting while it knows they will not be drawn anew for a while, so
// that the renderer may give them back (see Texture::SetResting) and make them again from
// their files when they are drawn next.
// - The move's sheets, the removal effects and the praise: from the moment no piece fits, no
//   move comes until a second chance is granted or the next game starts. While they rest, a
//   frame with time to spare does not ready them ahead; once play goes on it does again,
//   ahead of the next clear.
// - The board's own sheets, its cells, frame and gems: once the game has ended the board
//   holds still beneath the game-over card, shown only from the renderer's cached layer,
//   until the next game draws it again.
#pragma once

namespace game {

class RestingArt {
public:
    static void SetMoveArtResting(bool resting);
    static void SetBoardArtResting(bool resting);
};

}  // namespace game

// Where things stand on the portrait screen and in what order they draw. World units: the
// camera shows 5.625 x 10 units centred on the origin, y upwards; 128 px = 1 unit, so a
// board cell of 80 px is 0.625 units. Screen-space values are reference pixels of the
// 720 x 1280 canvas, measured from the anchor named beside them.
#pragma once

#include "engine/Math.h"

namespace game {

struct SceneLayout {
    // World.
    static constexpr float kCellSize = 0.625F;
    static constexpr int kBoardCells = 8;
    static constexpr float kBoardSize = kCellSize * kBoardCells;  // the cell area only
    // High enough that a piece lifted from its slot (1.5 units, 0.9 for a power-up) stands
    // clear of the bottom row, so a tap only lifts it and puts it back.
    static constexpr engine::Vector2 kBoardCentre{0.0F, 0.65F};
    // The board's frame, 40 px wider than its cells, comes as a strip of its two rounded
    // ends side by side; the columns between them are all alike. It is drawn as its left
    // end, the middle of the strip again and again along the frame's straight middle, and
    // its right end, each at its own size (pixels of the strip).
    static constexpr int kFramePixels = 8 * 80 + 40;
    static constexpr int kFrameEndPixels = 40;
    static constexpr int kFrameStripPixels = 180;
    static constexpr float kScoreY = 4.0F;
    static constexpr float kScoreFontSize = 0.56F;
    static constexpr float kSlotY = -4.15F;
    static constexpr float kSlotSpacing = 1.75F;
    // The area of a slot that picks its piece up, in world units at slot scale.
    static constexpr engine::Vector2 kSlotPickArea{1.72F, 1.6F};
    static constexpr float kSlotContainerScale = 0.5F;
    static constexpr float kPowerSlotY = -3.0F;
    static constexpr float kPowerSlotSpacing = 1.5F;
    static constexpr float kPowerPlateScale = 0.6F;

    // Drawing orders, back to front.
    static constexpr int kBackgroundOrder = -100;
    static constexpr int kBoardFrameOrder = 0;
    static constexpr int kGridCellOrder = 1;
    static constexpr int kSlotOutlineOrder = 2;
    static constexpr int kPowerPlateOrder = 5;
    static constexpr int kPieceOrder = 10;
    static constexpr int kBadgeOrder = 19;
    static constexpr int kBadgeTextOrder = 21;
    static constexpr int kBloomOrder = 22;
    static constexpr int kDustOrder = 24;
    static constexpr int kShardOrder = 30;
    static constexpr int kClapTextOrder = 40;
    static constexpr int kPointTextOrder = 45;  // the points stay readable over the praise
    static constexpr int kScoreOrder = 50;

    // Screen space (reference pixels).
    static constexpr float kHeaderFromTop = 58.0F;
    static constexpr float kSideMargin = 52.0F;
    static constexpr float kChestBarFromTop = 184.0F;
    // Below the chest icon: a held piece stays under this line.
    static constexpr float kHeaderBottomFromTop = 224.0F;
    static constexpr float kReferencePixelsPerUnit = 128.0F;
};

}  // namespace game

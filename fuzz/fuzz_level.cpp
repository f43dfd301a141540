// The level file: any text is refused with a message or gives a level the board can use.
#include <string>

#include "fuzz/FuzzInput.h"
#include "game/model/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<game::GridData> grid = game::LoadGridData(std::string(fuzz::AsText(data, size)), &error);
    fuzz::Require(grid.has_value() || !error.empty());
    if (grid) {
        fuzz::Require(grid->noOfRow > 0 && grid->noOfRow <= 20 && grid->noOfRow == grid->noOfColumn);
        for (const game::PatternData& entry : grid->patternData) {
            fuzz::Require(!entry.cellData.empty());
        }
    }
    return 0;
}

/*
 * Reads the level and configuration texts, checks them and works out the extents of pieces.
 * LoadGridData parses first, then checks the board, each piece's cells, the entries and last the
 * draw pools, and gives up at the first failure, whose message Fail has written. Configuration
 * texts take another path: they are held to a size and nesting limit before parsing, and a refusal
 * carries no message.
 */
#include "game/model/Model.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/JsonDepth.h"
#include "engine/TextFile.h"
#include "game/model/SpawnPools.h"

namespace game {

namespace {

constexpr int kLayoutReach = 2;  // cells sit at -2..2 from the anchor
constexpr int kMaxBoardSide = 20;
constexpr std::size_t kMaxLevelFileBytes = 4U * 1024U * 1024U;

// Starts from the first cell's value, not from 0, so offsets that are all negative give a negative
// result: -2 and -1 give -1.
template <class Project>
int LargestOf(const std::vector<CellData>& cells, Project project) {
    if (cells.empty()) {
        return 0;
    }
    int largest = project(cells.front());
    for (const CellData& cell : cells) {
        largest = std::max(largest, project(cell));
    }
    return largest;
}

std::string Describe(std::size_t index, const PatternData& entry) {
    return "entry " + std::to_string(index) + " (id " + std::to_string(entry.id) + ")";
}

std::string Slot(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The result is false in every case, so a check can report and leave in one return statement. A
// null error drops the message but not the failure.
bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = "level file: " + message;
    }
    return false;
}

bool CheckBoard(const GridData& grid, std::string* error) {
    // Every line test takes noOfRow as the length of a line, in both directions.
    if (grid.noOfRow <= 0 || grid.noOfRow != grid.noOfColumn) {
        return Fail(error, "the board must be square with at least one cell, not noOfRow " +
                               std::to_string(grid.noOfRow) + " x noOfColumn " + std::to_string(grid.noOfColumn));
    }
    // A board is built cell by cell at start: a huge one would take seconds and gigabytes.
    if (grid.noOfRow > kMaxBoardSide) {
        return Fail(error, "the board may have at most " + std::to_string(kMaxBoardSide) + " x " +
                               std::to_string(kMaxBoardSide) + " cells, not " + std::to_string(grid.noOfRow) + " x " +
                               std::to_string(grid.noOfColumn));
    }
    if (grid.patternData.empty()) {
        return Fail(error, "the piece catalogue (patternData) is empty");
    }
    return true;
}

bool CheckCells(std::size_t index, const PatternData& entry, std::string* error) {
    if (entry.cellData.empty()) {
        return Fail(error, Describe(index, entry) + " has no cells");
    }
    std::set<std::pair<int, int>> taken;
    for (const CellData& cell : entry.cellData) {
        // A piece with a cell off the layout or two on one slot could never be placed.
        if (std::abs(cell.x) > kLayoutReach || std::abs(cell.y) > kLayoutReach) {
            return Fail(error,
                        Describe(index, entry) + ": cell " + Slot(cell.x, cell.y) + " lies outside the 5 x 5 layout");
        }
        if (!taken.insert({cell.x, cell.y}).second) {
            return Fail(error, Describe(index, entry) + ": two cells on slot " + Slot(cell.x, cell.y));
        }
    }
    // Only a warning: the piece is still accepted, unlike with the failures above.
    if (!taken.contains({0, 0})) {
        engine::Debug::LogWarning("level file: " + Describe(index, entry) +
                                  " has no cell at (0, 0); it is anchored on the layout's corner slot instead");
    }
    return true;
}

// Such an entry could never be placed: a power-up entry in the catalogue, or an id the
// draw cannot tell from another piece's.
bool CheckEntries(const GridData& grid, std::string* error) {
    std::set<int> seen;
    for (std::size_t i = 0; i < grid.patternData.size(); ++i) {
        const PatternData& entry = grid.patternData[i];
        if (!seen.insert(entry.id).second) {
            return Fail(error,
                        Describe(i, entry) + " repeats the id of an earlier entry; every piece needs an id of its own");
        }
        if (entry.isMagicPattern) {
            return Fail(error, Describe(i, entry) +
                                   " is marked as a power-up piece (isMagicPattern); only the chest grants those");
        }
    }
    return true;
}

// Repeated ids collapse into one, so a size of 1 means the slot has no other id to turn to,
// however many entries its pool has.
std::set<int> IdsOf(const std::vector<const PatternData*>& entries) {
    std::set<int> ids;
    for (const PatternData* entry : entries) {
        ids.insert(entry->id);
    }
    return ids;
}

// A slot redraws while it drew the id of the slot before it (slot 0 compares with -1). It
// can only hang when every piece it may draw has one id that the slot before may have
// drawn; the pools only change where a minBestScore is reached.
bool CheckDrawPools(const GridData& grid, std::string* error) {
    // One score per threshold is enough, as the pools stay the same between thresholds:
    // minBestScore values of 0, 500 and 500 lead to checks at 0 and 500. Negative thresholds count
    // as 0, and 0 is in the set from the start.
    std::set<int> thresholds{0};
    for (const PatternData& entry : grid.patternData) {
        thresholds.insert(std::max(0, entry.minBestScore));
    }
    for (const int score : thresholds) {
        const SpawnPools pools(grid.patternData, score);
        std::set<int> previous{-1};
        for (int slot = 0; slot < SpawnPools::kSlotCount; ++slot) {
            const std::set<int> ids = IdsOf(pools.For(slot));
            // If the slot before may draw 1 or 2 and this one only 2, the check fails, because 2
            // may already have been drawn. With 2 and 3 to choose from it passes.
            if (ids.size() == 1 && previous.contains(*ids.begin())) {
                return Fail(error, "at score " + std::to_string(score) + " slot " + std::to_string(slot) +
                                       " can only draw id " + std::to_string(*ids.begin()) +
                                       ", which the slot before it may have drawn; the draw would never end");
            }
            // Holds everything this slot may draw, not one actual draw, so the next slot is tested
            // against the worst case.
            previous = ids;
        }
    }
    return true;
}

}  // namespace

// Offsets y of -1, 0 and 2 give 2 + 1 = 3. The + 1 keeps the result of a piece with cells above 0,
// the value that marks the cache as unset; a piece without cells is simply worked out again on
// each call.
int PatternData::MaxRow() const {
    if (maxRow == 0) {
        maxRow = cellData.empty() ? 0 : LargestOf(cellData, [](const CellData& c) { return std::abs(c.y); }) + 1;
    }
    return maxRow;
}

// Measures the reach from the anchor and not the width: x offsets of -2, 0 and 1 give 3, although
// the piece spans four columns.
int PatternData::MaxColumn() const {
    if (maxColumn == 0) {
        maxColumn = cellData.empty() ? 0 : LargestOf(cellData, [](const CellData& c) { return std::abs(c.x); }) + 1;
    }
    return maxColumn;
}

int PatternData::MaxX() const {
    return LargestOf(cellData, [](const CellData& c) { return c.x; });
}

int PatternData::MinX() const {
    // The smallest value is the negated largest of the negated offsets: for x of -1 and 2 the
    // largest of 1 and -2 is 1, so the result is -1. MinY works the same way.
    return -LargestOf(cellData, [](const CellData& c) { return -c.x; });
}

int PatternData::MaxY() const {
    return LargestOf(cellData, [](const CellData& c) { return c.y; });
}

int PatternData::MinY() const {
    return -LargestOf(cellData, [](const CellData& c) { return -c.y; });
}

std::unique_ptr<PatternData> PatternData::DeepClone() const {
    // Cells are held by value, so a copy owns cells of its own.
    return std::make_unique<PatternData>(*this);
}

std::string LoadLevelText(std::string* error) {
    const std::filesystem::path file = engine::Application::contentPath() / "GameLevel.json";
    std::string readError;
    std::optional<std::string> text = engine::ReadTextFile(file, kMaxLevelFileBytes, &readError);
    if (!text) {
        // The false from Fail is not needed here; the empty text returned below tells the caller
        // of the failure.
        Fail(error, "cannot read " + file.string() + ": " + readError);
        return {};
    }
    return std::move(*text);
}

std::optional<GridData> LoadGridData(const std::string& jsonText, std::string* error) {
    std::string parseError;
    std::optional<GridData> grid = engine::ParseRecord<GridData>(jsonText, &parseError);
    if (!grid) {
        Fail(error, parseError);
        return std::nullopt;
    }
    if (!CheckBoard(*grid, error)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < grid->patternData.size(); ++i) {
        if (!CheckCells(i, grid->patternData[i], error)) {
            return std::nullopt;
        }
    }
    // The || stops at the first failing check, so a later one cannot overwrite its message.
    // CheckDrawPools therefore runs only on a catalogue whose ids are distinct.
    if (!CheckEntries(*grid, error) || !CheckDrawPools(*grid, error)) {
        return std::nullopt;
    }
    return grid;
}

int AppUpdateData::CurrentBuildNumber() const {
    // Every platform other than IPhonePlayer gets the Android number.
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? iosBuildNumber
                                                                                    : androidBuildNumber;
}

namespace {
// Configuration texts come from the backend: bounded before they reach the parser.
template <class T>
std::optional<T> ParseConfigurationText(std::string_view text) {
    // The cheap size test comes before the nesting scan, which has to read the text, and both come
    // before the parser, so an oversized or deeply nested text never reaches it.
    if (text.empty() || text.size() > GameData::kMaxTextBytes || !engine::JsonDepthWithin(text, GameData::kMaxDepth)) {
        return std::nullopt;
    }
    return engine::ParseRecord<T>(text, nullptr);
}
}  // namespace

std::optional<GameData> GameData::Parse(std::string_view text) { return ParseConfigurationText<GameData>(text); }

std::optional<RequestResult> RequestResult::Parse(std::string_view text) {
    return ParseConfigurationText<RequestResult>(text);
}

std::string LoadGameDataText() {
    const std::filesystem::path file = engine::Application::contentPath() / "GameData.json";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the stream in a failed state. An empty file may not, so
    // the collected text is tested as well.
    if (!in || text.str().empty()) {
        engine::Debug::LogError("the built-in configuration " + file.string() + " cannot be read");
        return {};
    }
    // Calling str() on an rvalue stream lets the text be moved out instead of copied (C++20).
    return std::move(text).str();
}

}  // namespace game

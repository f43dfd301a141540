/*
 * Turns the running board into a record and the record into JSON text, and judges whether a record
 * can be rebuilt on a board of a given shape. Problem takes the pieces in order and runs each
 * through the cell, slot, cell-entry and placement checks, stopping at the first that returns a
 * text. The order matters because later checks build on earlier ones: the slot check reads the
 * first cell, and the placement check works from offsets the cell-entry check has matched. Two
 * sets kept across all pieces catch a board cell or an ordinary slot claimed twice.
 */
#include "game/board/SavedGame.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/SpawnPoint.h"
#include "game/storage/PreferenceManager.h"

namespace game {

namespace {

constexpr int kLayoutReach = 2;
constexpr int kLayoutSide = 5;
constexpr int kMorePiecesThanCells = 64;  // waiting and power-up pieces on top of the placed ones

std::string PieceText(std::size_t index) { return "piece " + std::to_string(index) + ": "; }

// Row by row from the lower offsets: (-2, -2) gives 0, (0, 0) gives 5 * 2 + 2 = 12 and (2, 2)
// gives 24. The result is unique only while both offsets stay within -2..2; (3, -2) would give 5,
// the same as (-2, -1).
int TemplateIndex(const CellData& cell) { return kLayoutSide * (cell.y + kLayoutReach) + (cell.x + kLayoutReach); }

// The slot each kind of power-up waits in.
int PowerUpSlotOf(int type) {
    switch (type) {
        case CellData::KEY: return 0;
        case CellData::HAMMER: return 1;
        case CellData::CROSS_LASER: return 2;
        // Matches no spawnId that has passed the range test in SlotProblem, so a type without a
        // slot is turned down there.
        default: return -1;
    }
}

std::string CellsProblem(const PatternData& data) {
    if (data.cellData.empty()) {
        return "it has no cells";
    }
    std::set<std::pair<int, int>> taken;
    for (const CellData& cell : data.cellData) {
        if (std::abs(cell.x) > kLayoutReach || std::abs(cell.y) > kLayoutReach) {
            return "a cell lies outside the 5 x 5 layout";
        }
        if (!taken.insert({cell.x, cell.y}).second) {
            return "two cells share a slot";
        }
        if (cell.type < CellData::NORMAL || cell.type > CellData::CROSS_LASER) {
            return "a cell has the unknown type " + std::to_string(cell.type);
        }
        // Depends on the numbering in CellData: KEY and the types above it are power-ups, NORMAL
        // and LOCK are ordinary. An ordinary type numbered above KEY would be taken for a power-up
        // here.
        const bool powerUpType = cell.type >= CellData::KEY;
        if (powerUpType != data.isMagicPattern) {
            return data.isMagicPattern ? "a power-up piece holds an ordinary cell"
                                       : "an ordinary piece holds a power-up cell";
        }
    }
    // SlotProblem looks at the type of the first cell only, which is enough because a power-up
    // piece is held to one cell here.
    if (data.isMagicPattern &&
        (data.cellData.size() != 1 || data.cellData.front().x != 0 || data.cellData.front().y != 0)) {
        return "a power-up piece must be one cell at (0, 0)";
    }
    return {};
}

std::string SlotProblem(const PatternDataPreference& piece, const SavedGame::BoardShape& shape) {
    const PatternData& data = piece.patternData;
    const std::size_t slots = data.isMagicPattern ? shape.powerUpSlots : shape.ordinarySlots;
    if (piece.spawnId < 0 || static_cast<std::size_t>(piece.spawnId) >= slots) {
        return "spawnId " + std::to_string(piece.spawnId) + " names no slot";
    }
    if (data.isMagicPattern) {
        // front() needs a non-empty list, which CellsProblem has ensured by the time this runs. A
        // HAMMER piece, for example, must carry spawnId 1.
        if (piece.spawnId != PowerUpSlotOf(data.cellData.front().type)) {
            return "a power-up waits in another kind's slot";
        }
        if (piece.isPlaced) {
            return "a power-up piece is marked as placed";
        }
    }
    return {};
}

// One entry per shown cell, in the order the rebuilt piece lists its cells (template
// order), each naming that cell's own slot.
std::string CellPreferencesProblem(const PatternDataPreference& piece) {
    // Sorted as a copy, so the record keeps its own cell order. CellsProblem has already ruled out
    // shared slots and far offsets, so no two cells compare equal.
    std::vector<CellData> shown = piece.patternData.cellData;
    std::sort(shown.begin(), shown.end(),
              [](const CellData& a, const CellData& b) { return TemplateIndex(a) < TemplateIndex(b); });
    // Must come before the loop, which uses the length of one list to index the other.
    if (piece.cellPreferences.size() != shown.size()) {
        return std::to_string(piece.cellPreferences.size()) + " cell entries for " + std::to_string(shown.size()) +
               " cells";
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const CellPreference& saved = piece.cellPreferences[i];
        // X and Y are compared as well as the id because PlacementProblem works out the anchor
        // from them.
        if (saved.id != TemplateIndex(shown[i]) || saved.X != shown[i].x || saved.Y != shown[i].y) {
            return "cell entry " + std::to_string(i) + " does not match the piece's cell at (" +
                   std::to_string(shown[i].x) + ", " + std::to_string(shown[i].y) + ")";
        }
    }
    return {};
}

// Every cell on a board cell of its own, all of them around one anchor as the piece's
// shape says.
std::string PlacementProblem(const PatternDataPreference& piece, const SavedGame::BoardShape& shape,
                             std::set<int>& usedCells) {
    if (!std::isfinite(piece.position.x) || !std::isfinite(piece.position.y)) {
        return "its position is not a number";
    }
    std::optional<std::pair<int, int>> anchor;
    for (const CellPreference& saved : piece.cellPreferences) {
        if (saved.gridIndex < 0 || saved.gridIndex >= shape.cellCount) {
            return "gridIndex " + std::to_string(saved.gridIndex) + " lies outside the board";
        }
        // The set is handed from piece to piece, so this finds an overlap between two pieces as
        // well as one within a piece.
        if (!usedCells.insert(saved.gridIndex).second) {
            return "gridIndex " + std::to_string(saved.gridIndex) + " is taken twice";
        }
        // Board cell minus offset gives the anchor. With noOfRow 10, gridIndex 34 at offset (1, 0)
        // gives (4 - 1, 3) = (3, 3), and gridIndex 33 at (0, 0) gives the same. A piece wrapped
        // round a line end fails: 39 at (0, 0) gives (9, 3), but 40 at (1, 0) gives (-1, 4).
        // noOfRow is the divisor, so it must not be zero.
        const std::pair<int, int> at{saved.gridIndex % shape.noOfRow - saved.X,
                                     saved.gridIndex / shape.noOfRow - saved.Y};
        if (anchor && *anchor != at) {
            return "its cells do not keep the piece's shape on the board";
        }
        anchor = at;
    }
    return {};
}

// A braced list whose elements are all pairs starting with a string becomes a JSON object, not an
// array. ordered_json keeps the keys in the order written, where the plain json type would sort
// them.
nlohmann::ordered_json CellJson(const CellData& cell) { return {{"type", cell.type}, {"x", cell.x}, {"y", cell.y}}; }

nlohmann::ordered_json PieceJson(const PatternDataPreference& piece) {
    const PatternData& data = piece.patternData;
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const CellData& cell : data.cellData) {
        cells.push_back(CellJson(cell));
    }
    nlohmann::ordered_json preferences = nlohmann::ordered_json::array();
    for (const CellPreference& cell : piece.cellPreferences) {
        preferences.push_back({{"id", cell.id},
                               {"X", cell.X},
                               {"Y", cell.Y},
                               {"gridIndex", cell.gridIndex},
                               {"cellData", CellJson(cell.cellData)}});
    }
    return {{"patternData",
             {{"id", data.id},
              {"spriteIndex", data.spriteIndex},
              {"isMagicPattern", data.isMagicPattern},
              {"frequency", data.frequency},
              {"minBestScore", data.minBestScore},
              {"cellData", cells}}},
            {"spawnId", piece.spawnId},
            {"isPlaced", piece.isPlaced},
            {"isEnablePattern", piece.isEnablePattern},
            {"position", {{"x", piece.position.x}, {"y", piece.position.y}}},
            {"cellPreferences", preferences}};
}

}  // namespace

std::string SavedGame::Write(const GameProgressData& record) {
    nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
    for (const PatternDataPreference& piece : record.patternDataPreferences) {
        pieces.push_back(PieceJson(piece));
    }
    const nlohmann::ordered_json json{
        {"currentChestValue", record.currentChestValue}, {"score", record.score}, {"patternDataPreferences", pieces}};
    // An indent of -1 puts everything on one line. With the replace handler, invalid UTF-8 becomes
    // a replacement character, where the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

GameProgressData SavedGame::Capture(GameBoard& board) {
    GameProgressData record;
    record.currentChestValue = board.CurrentChestValue;
    // The score comes from the preference store, not from the board, so a move's points must be
    // stored there before the capture.
    record.score = PreferenceManager::CurrentScore();
    for (Pattern* piece : board.AllPatterns()) {
        PatternDataPreference saved;
        saved.patternData = piece->PatternDatum();
        // A piece without a spawn point is recorded under slot 0. Placed pieces need a valid
        // spawnId too, since SlotProblem tests it for them as well.
        saved.spawnId = piece->SpawnPoint() != nullptr ? piece->SpawnPoint()->id : 0;
        saved.isPlaced = piece->IsPlaced();
        saved.isEnablePattern = piece->IsEnablePattern();
        saved.position = piece->transform().position().xy();
        // The entries follow the order of Cells(), and CellPreferencesProblem accepts them only in
        // template order.
        for (Cell* cell : piece->Cells()) {
            CellPreference entry;
            entry.id = cell->Id;
            entry.X = cell->X;
            entry.Y = cell->Y;
            // A waiting piece may keep -1, because only placed pieces go through PlacementProblem,
            // which rejects it.
            entry.gridIndex = cell->GridCell != nullptr ? cell->GridCell->Index : -1;
            if (const CellData* data = cell->CellData(); data != nullptr) {
                entry.cellData = *data;
            }
            saved.cellPreferences.push_back(entry);
        }
        record.patternDataPreferences.push_back(std::move(saved));
    }
    return record;
}

std::string SavedGame::Problem(const GameProgressData& saved, const BoardShape& shape) {
    if (saved.score < 0 || saved.currentChestValue < 0) {
        return "a negative score or chest value";
    }
    // Bounds the work before any piece is looked at: a board of 100 cells allows 164 pieces.
    if (saved.patternDataPreferences.size() > static_cast<std::size_t>(shape.cellCount + kMorePiecesThanCells)) {
        return "more pieces than the board can hold";
    }
    std::set<int> usedCells;
    std::set<int> waitingSlots;
    for (std::size_t i = 0; i < saved.patternDataPreferences.size(); ++i) {
        const PatternDataPreference& piece = saved.patternDataPreferences[i];
        std::string problem = CellsProblem(piece.patternData);
        if (problem.empty()) {
            problem = SlotProblem(piece, shape);
        }
        if (problem.empty()) {
            problem = CellPreferencesProblem(piece);
        }
        if (problem.empty() && piece.isPlaced) {
            problem = PlacementProblem(piece, shape, usedCells);
        }
        // The insert sits last in the condition so that only waiting ordinary pieces are entered.
        // Power-ups are left out, so several of one kind may share their slot.
        if (problem.empty() && !piece.isPlaced && !piece.patternData.isMagicPattern &&
            !waitingSlots.insert(piece.spawnId).second) {
            problem = "two pieces wait in slot " + std::to_string(piece.spawnId);
        }
        if (!problem.empty()) {
            return PieceText(i) + problem;
        }
    }
    // Also reached by an empty piece list, and by a record whose waiting pieces are all power-ups.
    if (waitingSlots.empty()) {
        return "no piece waits in a slot";
    }
    return {};
}

std::uint64_t SavedGame::Digest(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : text) {
        // The cast gives the same digest whether char is signed or not, and the unsigned
        // multiplication wraps by definition. Each step feeds the next, so the order of the bytes
        // counts.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

}  // namespace game

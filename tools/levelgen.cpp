// levelgen: writes content/GameLevel.json, the board size and the piece catalogue.
//
// Shapes are written down once; their orientations are made by rotation, and each
// orientation is shifted so that the piece sits as centred as possible on its anchor
// cell (0, 0). The catalogue is checked against the rules the spawner relies on before
// anything is written, so a bad edit fails here instead of hanging a draw in the game.
//
// Usage: levelgen [repository root or content dir]   (default: the current directory)

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ContentDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int BOARD_SIZE = 8;
constexpr int TEMPLATE_REACH = 2;  // piece cells live on a 5 x 5 template, offsets -2..2
constexpr int COLOUR_COUNT = 8;    // colours in the gem sheets
constexpr int RANDOM_COLOUR = -1;

// Colour indices, in the order of the gem sheets.
enum Colour { RED, ORANGE, YELLOW, GREEN, CYAN, BLUE, PURPLE, PINK };

struct Offset {
    int x;
    int y;
    auto operator<=>(const Offset&) const = default;
};
using Shape = std::vector<Offset>;

struct ShapeDesign {
    std::string name;
    Shape cells;       // any placement; orientations are derived from it
    int rotations;     // 1, 2 or 4 orientations, a quarter turn apart
    int spriteIndex;   // a fixed colour for all orientations, or RANDOM_COLOUR
    int frequency;     // 0: first two slots; non-zero: the third slot only
    int minBestScore;  // the running score from which the shape is drawn
};

struct Entry {
    int id;
    std::string shapeName;
    int spriteIndex;
    int frequency;
    int minBestScore;
    Shape cells;
};

// Parses a small picture: '#' is a cell, rows top to bottom, so y grows upwards.
Shape FromPicture(const std::vector<std::string>& rows) {
    Shape shape;
    const int height = static_cast<int>(rows.size());
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < static_cast<int>(rows[row].size()); ++col)
            if (rows[row][col] == '#')
                shape.push_back({col, height - 1 - row});
    return shape;
}

Shape RotateQuarterTurn(const Shape& shape) {
    Shape turned;
    for (const Offset& c : shape)
        turned.push_back({c.y, -c.x});  // clockwise
    return turned;
}

Shape Translated(const Shape& shape, Offset by) {
    Shape moved;
    for (const Offset& c : shape)
        moved.push_back({c.x + by.x, c.y + by.y});
    return moved;
}

struct Bounds {
    int minX, maxX, minY, maxY;
};

Bounds BoundsOf(const Shape& shape) {
    Bounds b{shape.front().x, shape.front().x, shape.front().y, shape.front().y};
    for (const Offset& c : shape) {
        b.minX = std::min(b.minX, c.x);
        b.maxX = std::max(b.maxX, c.x);
        b.minY = std::min(b.minY, c.y);
        b.maxY = std::max(b.maxY, c.y);
    }
    return b;
}

// How far the shape's middle sits from the anchor, as squared doubled offsets (exact
// integers). The box centre comes first because that is what the eye reads in a slot;
// the cell sum (the centre of mass times the cell count) breaks ties for lopsided
// shapes such as the L's.
std::pair<int, int> OffCentre(const Shape& shape) {
    const Bounds b = BoundsOf(shape);
    const int bx = b.minX + b.maxX;
    const int by = b.minY + b.maxY;
    int sx = 0;
    int sy = 0;
    for (const Offset& c : shape) {
        sx += c.x;
        sy += c.y;
    }
    return {bx * bx + by * by, sx * sx + sy * sy};
}

// Picks the cell to anchor on so that the shape is as centred on (0, 0) as it can be.
Shape CentredOnAnchor(const Shape& shape) {
    Shape best;
    std::pair<int, int> bestScore{};
    for (const Offset& anchor : shape) {
        Shape candidate = Translated(shape, {-anchor.x, -anchor.y});
        std::sort(candidate.begin(), candidate.end(),
                  [](Offset a, Offset b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
        const auto score = OffCentre(candidate);
        if (best.empty() || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

std::vector<ShapeDesign> ShapeCatalogue() {
    // clang-format off
    return {
        // Always in the main pool.
        {"domino",        FromPicture({"##"}),                   2, CYAN,   0, 0},
        {"line3",         FromPicture({"###"}),                  2, YELLOW, 0, 0},
        {"line4",         FromPicture({"####"}),                 2, CYAN,   0, 0},
        {"square2",       FromPicture({"##", "##"}),             1, YELLOW, 0, 0},
        {"tetrominoL",    FromPicture({"#.", "#.", "##"}),       4, ORANGE, 0, 0},
        {"tetrominoJ",    FromPicture({".#", ".#", "##"}),       4, BLUE,   0, 0},
        {"tetrominoT",    FromPicture({"###", ".#."}),           4, PURPLE, 0, 0},
        {"tetrominoS",    FromPicture({".##", "##."}),           2, GREEN,  0, 0},
        {"tetrominoZ",    FromPicture({"##.", ".##"}),           2, RED,    0, 0},
        {"corner3",       FromPicture({"#.", "##"}),             4, PINK,   0, 0},
        {"diagonal2",     FromPicture({".#", "#."}),             2, RANDOM_COLOUR, 0, 0},
        // Bigger pieces join as the score climbs.
        {"rect2x3",       FromPicture({"###", "###"}),           2, GREEN,  0, 150},
        {"bigL",          FromPicture({"#..", "#..", "###"}),    4, BLUE,   0, 200},
        {"diagonal3",     FromPicture({"..#", ".#.", "#.."}),    2, RANDOM_COLOUR, 0, 250},
        {"line5",         FromPicture({"#####"}),                2, RED,    0, 300},
        {"pentominoU",    FromPicture({"#.#", "###"}),           4, ORANGE, 0, 350},
        {"plus",          FromPicture({".#.", "###", ".#."}),    1, PINK,   0, 400},
        {"pentominoT",    FromPicture({"###", ".#.", ".#."}),    4, PURPLE, 0, 450},
        {"square3",       FromPicture({"###", "###", "###"}),    1, PINK,   0, 500},
        // Helpers for the third slot: small pieces that still fit a crowded board.
        {"single",        FromPicture({"#"}),                    1, RANDOM_COLOUR, 1, 0},
        {"domino",        FromPicture({"##"}),                   2, CYAN,   1, 0},
        {"corner3",       FromPicture({"#.", "##"}),             4, PINK,   1, 0},
    };
    // clang-format on
}

std::vector<Entry> BuildEntries(const std::vector<ShapeDesign>& shapes) {
    std::vector<Entry> entries;
    int nextId = 1;
    for (const ShapeDesign& design : shapes) {
        Shape orientation = design.cells;
        for (int turn = 0; turn < design.rotations; ++turn) {
            entries.push_back({nextId++, design.name, design.spriteIndex, design.frequency, design.minBestScore,
                               CentredOnAnchor(orientation)});
            orientation = RotateQuarterTurn(orientation);
        }
    }
    return entries;
}

// Every rule the game relies on; each broken rule is reported, and any one stops the write.
std::vector<std::string> CatalogueProblems(const std::vector<Entry>& entries) {
    std::vector<std::string> problems;
    auto report = [&problems](const Entry& e, const std::string& what) {
        problems.push_back("entry id " + std::to_string(e.id) + " (" + e.shapeName + "): " + what);
    };

    if (entries.empty())
        problems.push_back("the catalogue is empty");

    std::set<int> ids;
    std::map<std::pair<std::string, int>, std::set<Shape>> orientationsPerShape;
    for (const Entry& e : entries) {
        if (!ids.insert(e.id).second)
            report(e, "id used twice");
        if (e.cells.empty())
            report(e, "no cells");
        std::set<Offset> seen;
        for (const Offset& c : e.cells) {
            if (!seen.insert(c).second)
                report(e, "two cells on (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
            if (std::abs(c.x) > TEMPLATE_REACH || std::abs(c.y) > TEMPLATE_REACH)
                report(e, "cell (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") is outside -2..2");
        }
        if (!seen.contains({0, 0}))
            report(e, "no cell at (0, 0)");
        if (e.spriteIndex != RANDOM_COLOUR && (e.spriteIndex < 0 || e.spriteIndex >= COLOUR_COUNT))
            report(e, "spriteIndex " + std::to_string(e.spriteIndex) + " is not a gem colour");
        if (e.minBestScore < 0)
            report(e, "negative minBestScore");
        if (!orientationsPerShape[{e.shapeName, e.frequency}].insert(e.cells).second)
            report(e, "repeats another orientation of the same shape");
    }
    if (ids.size() < 2)
        problems.push_back("the whole catalogue needs at least two distinct ids");

    // A pool changes only where some entry's threshold is reached, so those scores suffice.
    std::set<int> thresholds{0};
    for (const Entry& e : entries)
        thresholds.insert(e.minBestScore);
    for (int score : thresholds) {
        std::set<int> mainPool;
        std::set<int> thirdSlotPool;
        for (const Entry& e : entries) {
            if (score < e.minBestScore)
                continue;
            (e.frequency == 0 ? mainPool : thirdSlotPool).insert(e.id);
        }
        if (mainPool.size() == 1)
            problems.push_back("at score " + std::to_string(score) + " the main pool holds a single id");
        if (thirdSlotPool.size() == 1)
            problems.push_back("at score " + std::to_string(score) + " the third-slot pool holds a single id");
    }
    if (!entries.empty()) {
        const bool mainPoolAtStart = std::any_of(
            entries.begin(), entries.end(), [](const Entry& e) { return e.frequency == 0 && e.minBestScore == 0; });
        if (!mainPoolAtStart)
            problems.push_back("no main-pool piece is drawn at score 0");
    }
    return problems;
}

Json EntryJson(const Entry& e) {
    Json cells = Json::array();
    for (const Offset& c : e.cells)
        cells.push_back(Json{{"type", 0}, {"x", c.x}, {"y", c.y}});
    return Json{{"id", e.id},
                {"spriteIndex", e.spriteIndex},
                {"isMagicPattern", false},
                {"frequency", e.frequency},
                {"minBestScore", e.minBestScore},
                {"cellData", cells}};
}

// One entry per line keeps the file short and a diff of one piece readable.
std::string LevelText(const std::vector<Entry>& entries) {
    std::string text = "{\n  \"noOfRow\": " + std::to_string(BOARD_SIZE) +
                       ",\n  \"noOfColumn\": " + std::to_string(BOARD_SIZE) + ",\n  \"patternData\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += "    " + EntryJson(entries[i]).dump();
        text += (i + 1 < entries.size()) ? ",\n" : "\n";
    }
    text += "  ]\n}\n";
    return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("could not write " + path.string());
}

void PrintSummary(const std::vector<Entry>& entries, const fs::path& path) {
    std::set<std::string> shapes;
    int mainPoolAtStart = 0;
    int thirdSlot = 0;
    for (const Entry& e : entries) {
        shapes.insert(e.shapeName);
        if (e.frequency == 0 && e.minBestScore == 0)
            ++mainPoolAtStart;
        if (e.frequency != 0)
            ++thirdSlot;
    }
    std::cout << "levelgen: wrote " << path.string() << ": " << entries.size() << " entries, " << shapes.size()
              << " shapes, " << mainPoolAtStart << " in the main pool at score 0, " << thirdSlot
              << " third-slot helpers\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<Entry> entries = BuildEntries(ShapeCatalogue());
        const std::vector<std::string> problems = CatalogueProblems(entries);
        if (!problems.empty()) {
            for (const std::string& p : problems)
                std::cerr << "levelgen: " << p << "\n";
            std::cerr << "levelgen: catalogue rejected, nothing written\n";
            return 1;
        }
        const fs::path path = ContentDir(argc, argv) / "GameLevel.json";
        WriteFile(path, LevelText(entries));
        PrintSummary(entries, path);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "levelgen: " << e.what() << "\n";
        return 1;
    }
}

// artgen: draws the game's sprite sheets into content/sprites/NAME.png + NAME.json.
//
// Everything is drawn with cairo at the size it is shown (128 px to a world unit, a
// board cell is 80 px), so nothing is upscaled; soft light is stored at half that. Sprites
// are packed tightly, 2 px apart, and the atlas lists them in the order given here; for the
// gem sheets that order is the colour index.
//
// Usage: artgen [repository root or content dir]   (default: the current directory)

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ContentDir.h"
#include "SheetWriter.h"

namespace {

namespace fs = std::filesystem;
constexpr int CELL = 80;
using namespace paint;

// ---- Colours ------------------------------------------------------------------------

Rgb Lighten(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darken(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }
double Luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The eight gem colours, in sheet order: saturated, evenly spaced hues that all stand
// out from the navy board.
const std::array<Rgb, 8> GEM_COLOURS{
    Hex(0xF43F4F),  // red
    Hex(0xFF8A1F),  // orange
    Hex(0xFFD12E),  // yellow
    Hex(0x4CD45A),  // green
    Hex(0x22CFEA),  // cyan
    Hex(0x3A73F5),  // blue
    Hex(0x9B57F2),  // purple
    Hex(0xFF5CB8),  // pink
};

const Rgb NAVY_DEEP = Hex(0x0B1030);
const Rgb LASER = Hex(0xFF2E73);
const Rgb GOLD_LIGHT = Hex(0xFFE680);
const Rgb GOLD = Hex(0xFFB82E);
const Rgb GOLD_DARK = Hex(0xB86A0A);
const Rgb OUTLINE_BROWN = Hex(0x5A2E06);

// ---- Cairo helpers ------------------------------------------------------------------

void Circle(Cr cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_close_path(cr);
}

struct Stop {
    double at;
    Rgb colour;
    double alpha;
};

// Owns a cairo pattern for the length of one fill.
class Gradient {
public:
    static Gradient Linear(double x0, double y0, double x1, double y1, const std::vector<Stop>& stops) {
        return Gradient(cairo_pattern_create_linear(x0, y0, x1, y1), stops);
    }
    static Gradient Radial(double cx, double cy, double r, const std::vector<Stop>& stops) {
        return Gradient(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r), stops);
    }
    void Use(Cr cr) const { cairo_set_source(cr, pattern.get()); }

private:
    Gradient(cairo_pattern_t* p, const std::vector<Stop>& stops) : pattern(p, cairo_pattern_destroy) {
        for (const Stop& s : stops)
            cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.alpha);
    }
    std::shared_ptr<cairo_pattern_t> pattern;
};

// A radial fall-off shaped like a Gaussian, which reads as light rather than as a disc.
// Gone at `reach` of the radius (1 = the edge): cut sooner, the faintest rim is not drawn.
std::vector<Stop> SoftFalloff(Rgb centre, Rgb edge, double alpha, double sharpness = 4.5, double reach = 1.0) {
    std::vector<Stop> stops;
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        const double a = t >= reach - 1e-9 ? 0.0 : alpha * std::exp(-sharpness * t * t);
        stops.push_back({t, Mix(centre, edge, std::min(1.0, t * 1.6)), a});
    }
    return stops;
}

void FillGlow(Cr cr, double cx, double cy, double r, Rgb centre, Rgb edge, double alpha, double sharpness = 4.5,
              double reach = 1.0) {
    Gradient::Radial(cx, cy, r, SoftFalloff(centre, edge, alpha, sharpness, reach)).Use(cr);
    Circle(cr, cx, cy, r);
    cairo_fill(cr);
}

// A four-point star (a sparkle), its points on the axes.
void StarPath(Cr cr, double cx, double cy, double reach, double waist, double turn = 0.0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    cairo_move_to(cr, 0, -reach);
    for (int i = 0; i < 4; ++i) {
        const double a = -PI / 2 + i * PI / 2;
        const double next = a + PI / 2;
        const double mid = a + PI / 4;
        cairo_curve_to(cr, waist * std::cos(mid) * 0.9, waist * std::sin(mid) * 0.9, waist * std::cos(mid) * 0.9,
                       waist * std::sin(mid) * 0.9, reach * std::cos(next), reach * std::sin(next));
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

void Sparkle(Cr cr, double cx, double cy, double reach, double alpha = 1.0) {
    FillGlow(cr, cx, cy, reach * 0.9, {1, 1, 1}, {1, 0.95, 0.8}, 0.55 * alpha);
    Source(cr, {1, 1, 1}, alpha);
    StarPath(cr, cx, cy, reach, reach * 0.22);
    cairo_fill(cr);
}

// Deterministic scatter for patterns and crumbs (xorshift64*, same on every library).
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    double Uniform() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double>((state * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state;
};

#include "BlockArt.h"
#include "BoardArt.h"
#include "EffectsArt.h"

// ---- Sheets -------------------------------------------------------------------------

SheetDef GemSheet(const std::string& name, const std::function<void(Cr, double, Rgb)>& draw) {
    SheetDef sheet{name, 4 * CELL + 3 * GAP, {}};
    for (std::size_t i = 0; i < GEM_COLOURS.size(); ++i) {
        const Rgb c = GEM_COLOURS[i];
        sheet.sprites.push_back(Square(name + "_" + std::to_string(i), CELL, [=](Cr cr, double s) { draw(cr, s, c); }));
    }
    return sheet;
}

#include "ChestArt.h"

std::vector<SheetDef> AllSheets() {
    std::vector<SheetDef> sheets;
    sheets.push_back(GemSheet("GemsNormal", [](Cr cr, double s, Rgb c) { DrawBlock(cr, s, NormalLook(c)); }));
    sheets.push_back(GemSheet("GemsHighlited", [](Cr cr, double s, Rgb c) { DrawBlock(cr, s, HighlightedLook(c)); }));
    sheets.push_back(GemSheet("GemsDisabled", [](Cr cr, double s, Rgb c) { DrawBlock(cr, s, DisabledLook(c)); }));
    sheets.push_back(GemSheet("GemsWithBomb", [](Cr cr, double s, Rgb c) {
        DrawBlock(cr, s, NormalLook(c));
        DrawBlastMark(cr, s, c);
    }));

    const BlockLook lockBlock{Hex(0x5B6684), 0.3, 0.7};
    const BlockLook keyBlock{Hex(0x7A45E0)};
    const BlockLook hammerBlock{Hex(0x17A6A0)};
    const BlockLook laserBlock{Hex(0x3A2A8C)};
    SheetDef board{"Board", 0, {}};
    board.sprites = {
        Square("EmptyCell", CELL, DrawEmptyCell),
        Square("HintCell", CELL, DrawHintCell),
        Square("LaserPreviewCell", CELL, DrawLaserPreviewCell),
        Square("LockCell", CELL, BlockWithEmblem(lockBlock, DrawPadlock)),
        Square("KeyCell", CELL, BlockWithEmblem(keyBlock, DrawKey)),
        Square("HammerCell", CELL, BlockWithEmblem(hammerBlock, DrawHammer)),
        Square("CrossLaserCell", CELL, BlockWithEmblem(laserBlock, DrawCrossLaser)),
        Square("SlotOutlineCell", CELL, DrawSlotOutlineCell),
        Square("PowerSlot", 120, DrawPowerSlot),
        Square("Badge", 48, DrawBadge),
        Square("BestScoreIcon", 64, DrawBestScoreIcon),
        Box("ChestIcon", 112, 104, DrawChestIcon),
        Box("ChestBarBack", 420, 36, DrawChestBarBack),
        Box("ChestBarFill", 420, 36, DrawChestBarFill),
        Square("MenuButton", 72, DrawMenuButton),
    };
    sheets.push_back(board);
    // The frame is drawn only into the board's cached layer, so its picture is not needed
    // while the layer holds it; on a sheet of its own, apart from the cells and the header
    // that frames draw all the time. Its columns between the rounded ends are all alike, so
    // the sheet keeps only its two ends side by side, where they meet being such columns
    // too: the board draws the left end, the strip's middle six times along the frame's
    // straight middle, and the right end (a quarter of the whole frame's pixels).
    constexpr int kFrame = 8 * CELL + 40;
    constexpr int kFrameStrip = 180;
    sheets.push_back({"BoardFrame",
                      0,
                      {Box("BoardFrame", kFrameStrip, kFrame, EndsSideBySide(kFrame, kFrameStrip, DrawBoardFrame))}});
    // The second-chance and ad-break views' card and buttons: on screen only while a view is
    // open. The card is drawn sliced, from its rounded ends.
    sheets.push_back({"Panels", 0, {SlicedEnds("Panel", 600, 400, 40, DrawPanel), Box("Button", 300, 96, DrawButton)}});
    // The board's backdrop at the size of the screen it fills, so it is copied, never
    // stretched (painted as the half-size design at twice the scale); opaque, so a JPEG.
    SheetDef backdrop{"Backdrop", 0, {Box("Background", 720, 1280, [](Cr cr, double w, double h) {
                          cairo_scale(cr, 2.0, 2.0);
                          DrawBackground(cr, w / 2.0, h / 2.0);
                      })}};
    backdrop.opaque = true;
    sheets.push_back(backdrop);
    for (SheetDef& sheet : ChestSheets(keyBlock, hammerBlock, laserBlock))
        sheets.push_back(std::move(sheet));

    SheetDef effects{"Effects", 1024, {}};
    effects.sprites = {Square("Glow", 128, DrawGlow), Square("Shard", 24, DrawShard), Square("Dust", 48, DrawDust),
                       Square("Spark", 32, DrawSpark)};
    for (std::size_t i = 0; i < GEM_COLOURS.size(); ++i) {
        const Rgb c = GEM_COLOURS[i];
        effects.sprites.push_back(
            Square("Bloom_" + std::to_string(i), 128, [=](Cr cr, double s) { DrawBloom(cr, s, c); }));
    }
    sheets.push_back(effects);

    SheetDef praise{"ClapText", 0, {}};
    const std::array<std::string, 6> words{"Good", "Great", "Awesome", "Excellent", "Perfect", "Amazing"};
    const std::vector<PraiseLook> looks = PraiseLooks();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const PraiseLook look = looks[i];
        praise.sprites.push_back(
            Box("ClapText_" + words[i], 420, 120, [=](Cr cr, double w, double h) { DrawPraise(cr, w, h, look); }));
    }
    sheets.push_back(praise);
    return sheets;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const fs::path dir = ContentDir(argc, argv) / "sprites";
        fs::create_directories(dir);
        for (const SheetDef& sheet : AllSheets())
            WriteSheet(sheet, dir, "artgen");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
}

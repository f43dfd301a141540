// screenartgen: draws the sheets of the game's screens into content/sprites: SplashBackdrop
// (the splash's background and falling gems), Splash (the game's name), Home (the home
// screen's play control) and Screens (the cards of the game-over, pause and update screens
// with their ribbon, buttons, switches and icons, the new-best badge and the toast), each a
// picture and its atlas, NAME.png (or .jpg) + NAME.json.
//
// Drawn with cairo at the size the screens show them in reference pixels (the 720 x 1280
// portrait screen), so nothing is upscaled; the splash's soft background and gem overlay
// are stored at half that. Sprites are packed tightly, 2 px apart.
//
// Usage: screenartgen [repository root or content dir]   (default: the current directory)

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContentDir.h"
#include "SheetWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace paint;

// The gem colours of the board, so the splash shows the pieces the player will meet.
const std::array<Rgb, 8> GEMS{Hex(0xF43F4F), Hex(0xFF8A1F), Hex(0xFFD12E), Hex(0x4CD45A),
                              Hex(0x22CFEA), Hex(0x3A73F5), Hex(0x9B57F2), Hex(0xFF5CB8)};
const Rgb WHITE{1, 1, 1};
const Rgb GOLD = Hex(0xFFC23A);

void Disc(Cr cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
}

// A vertical gradient for the next fill, from top to bottom colour.
void Vertical(Cr cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void Glow(Cr cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, alpha * std::exp(-4.0 * t * t));
    }
    cairo_set_source(cr, p);
    Disc(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Deterministic scatter, so the sheet is the same on every run.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 1664525U + 1013904223U;
        return (state_ >> 8) / 16777216.0;
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }

private:
    std::uint32_t state_;
};

// Text in the bundled bold face, centred on (cx, baseline-centre cy), with a dark rim.
void Title(Cr cr, const std::string& text, double cx, double cy, double size, Rgb fill, Rgb rim, double rimWidth) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    const double x = cx - e.width / 2 - e.x_bearing;
    const double y = cy - e.height / 2 - e.y_bearing;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, rim);
    cairo_set_line_width(cr, rimWidth * 2);
    cairo_stroke_preserve(cr);
    Vertical(cr, cy - size / 2, cy + size / 2, Mix(fill, WHITE, 0.35), fill);
    cairo_fill(cr);
}

// ---- Gems and the splash -------------------------------------------------------------

void Gem(Cr cr, double x, double y, double s, Rgb c) {
    const double r = s * 0.2;
    Source(cr, Mix(c, {0, 0, 0}, 0.45));
    RoundedRect(cr, x, y + s * 0.06, s, s, r);
    cairo_fill(cr);
    Vertical(cr, y, y + s, Mix(c, WHITE, 0.3), Mix(c, {0, 0, 0}, 0.1));
    RoundedRect(cr, x, y, s, s * 0.94, r);
    cairo_fill(cr);
    Source(cr, WHITE, 0.35);
    RoundedRect(cr, x + s * 0.14, y + s * 0.1, s * 0.72, s * 0.3, r * 0.7);
    cairo_fill(cr);
}

void DrawSplashBackground(Cr cr, double w, double h) {
    Vertical(cr, 0, h, Hex(0x2A2F86), Hex(0x0B0E2C));
    cairo_paint(cr);
    Glow(cr, w / 2, h * 0.38, w * 0.7, Hex(0x7B5CFF), 0.45);
}

void DrawSplashGems(Cr cr, double w, double h) {
    Scatter scatter(0x5EED);
    for (int i = 0; i < 26; ++i) {
        const double s = scatter.Range(26, 58);
        const double x = scatter.Range(-10, w - s + 10);
        const double y = scatter.Range(-10, h - s);
        // Keep the middle band clear for the game's name.
        if (y > h * 0.3 && y < h * 0.52) {
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, x + s / 2, y + s / 2);
        cairo_rotate(cr, scatter.Range(-0.6, 0.6));
        Gem(cr, -s / 2, -s / 2, s, GEMS[static_cast<std::size_t>(i) % GEMS.size()]);
        cairo_restore(cr);
    }
}

void DrawAppName(Cr cr, double w, double h) {
    // A row of gems over the two words.
    const double s = 44;
    const double start = w / 2 - 4 * (s + 8) + 4;
    for (int i = 0; i < 8; ++i) {
        Gem(cr, start + i * (s + 8), 8, s, GEMS[static_cast<std::size_t>(i)]);
    }
    Title(cr, "BLOCK", w / 2, h * 0.47, 96, GOLD, Hex(0x4A2300), 7);
    Title(cr, "PUZZLE", w / 2, h * 0.8, 80, Hex(0x7FE3FF), Hex(0x0A2A66), 6);
}

// ---- Cards, ribbons, buttons ----------------------------------------------------------

void DrawCard(Cr cr, double w, double h) {
    Source(cr, {0, 0, 0}, 0.35);
    RoundedRect(cr, 4, 12, w - 8, h - 14, 40);
    cairo_fill(cr);
    Vertical(cr, 0, h, Hex(0x323B92), Hex(0x1A1F57));
    RoundedRect(cr, 4, 4, w - 8, h - 14, 40);
    cairo_fill(cr);
    Source(cr, Hex(0x9AA6FF), 0.55);
    cairo_set_line_width(cr, 4);
    RoundedRect(cr, 6, 6, w - 12, h - 18, 38);
    cairo_stroke(cr);
    Source(cr, WHITE, 0.07);
    RoundedRect(cr, 16, 16, w - 32, h * 0.22, 30);
    cairo_fill(cr);
}

void DrawRibbon(Cr cr, double w, double h) {
    const double fold = 34;
    Source(cr, Hex(0x8A1D3A));
    cairo_move_to(cr, 0, h * 0.3);
    cairo_line_to(cr, fold + 10, h * 0.3);
    cairo_line_to(cr, fold + 10, h);
    cairo_line_to(cr, 0, h);
    cairo_line_to(cr, fold * 0.6, h * 0.65);
    cairo_close_path(cr);
    cairo_move_to(cr, w, h * 0.3);
    cairo_line_to(cr, w - fold - 10, h * 0.3);
    cairo_line_to(cr, w - fold - 10, h);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, w - fold * 0.6, h * 0.65);
    cairo_close_path(cr);
    cairo_fill(cr);
    Vertical(cr, 0, h * 0.85, Hex(0xFF5A7A), Hex(0xD22852));
    RoundedRect(cr, fold, 0, w - 2 * fold, h * 0.85, 16);
    cairo_fill(cr);
    Source(cr, WHITE, 0.22);
    RoundedRect(cr, fold + 12, 6, w - 2 * fold - 24, h * 0.28, 10);
    cairo_fill(cr);
}

void DrawWideButton(Cr cr, double w, double h, Rgb top, Rgb bottom, Rgb lip) {
    const double depth = 8;
    const double r = (h - depth) / 2;
    Source(cr, lip);
    RoundedRect(cr, 2, depth, w - 4, h - depth - 2, r);
    cairo_fill(cr);
    Vertical(cr, 2, h - depth, top, bottom);
    RoundedRect(cr, 2, 2, w - 4, h - depth - 2, r);
    cairo_fill(cr);
    Source(cr, WHITE, 0.3);
    RoundedRect(cr, 18, 7, w - 36, (h - depth) * 0.36, r * 0.6);
    cairo_fill(cr);
}

void DrawRoundButton(Cr cr, double s, Rgb top, Rgb bottom, Rgb lip) {
    const double depth = s * 0.06;
    Source(cr, lip);
    Disc(cr, s / 2, s / 2 + depth / 2, s / 2 - 3);
    cairo_fill(cr);
    Vertical(cr, 0, s, top, bottom);
    Disc(cr, s / 2, s / 2 - depth / 2, s / 2 - 3 - depth / 2);
    cairo_fill(cr);
    Source(cr, WHITE, 0.25);
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 0.3);
    cairo_scale(cr, 1.0, 0.45);
    Disc(cr, 0, 0, s * 0.3);
    cairo_restore(cr);
    cairo_fill(cr);
}

void DrawPlayButton(Cr cr, double s) {
    Glow(cr, s / 2, s / 2, s / 2, Hex(0x7CF08A), 0.5);
    const double inner = s * 0.8;
    cairo_save(cr);
    cairo_translate(cr, (s - inner) / 2, (s - inner) / 2);
    DrawRoundButton(cr, inner, Hex(0x86F592), Hex(0x22A43E), Hex(0x0E5A22));
    cairo_restore(cr);
    const double c = s / 2;
    const double t = s * 0.19;
    cairo_move_to(cr, c - t * 0.7, c - t - 4);
    cairo_line_to(cr, c + t * 1.1, c - 4);
    cairo_line_to(cr, c - t * 0.7, c + t - 4);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, Hex(0x0E5A22), 0.6);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    Source(cr, WHITE);
    cairo_fill(cr);
}

void DrawBadge(Cr cr, double s) {
    const double c = s / 2;
    cairo_new_path(cr);
    for (int i = 0; i < 24; ++i) {
        const double a = i * PI / 12 - PI / 2;
        const double r = i % 2 == 0 ? s * 0.49 : s * 0.4;
        cairo_line_to(cr, c + r * std::cos(a), c + r * std::sin(a));
    }
    cairo_close_path(cr);
    Source(cr, Hex(0x7A3A00));
    cairo_fill_preserve(cr);
    Vertical(cr, 0, s, Hex(0xFFE27A), Hex(0xFF9A1F));
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_scale(cr, 0.93, 0.93);
    cairo_translate(cr, -c, -c);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, -0.2);
    Title(cr, "NEW", 0, -s * 0.1, s * 0.2, Hex(0xFF3D5E), WHITE, 3);
    Title(cr, "BEST!", 0, s * 0.13, s * 0.17, Hex(0xFF3D5E), WHITE, 3);
    cairo_restore(cr);
}

void DrawToast(Cr cr, double w, double h) {
    Source(cr, Hex(0x0B0E24), 0.88);
    RoundedRect(cr, 0, 0, w, h, h / 2);
    cairo_fill(cr);
    Source(cr, Hex(0x9AA6FF), 0.5);
    cairo_set_line_width(cr, 2);
    RoundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    cairo_stroke(cr);
}

// ---- Icons, white on the buttons (80 x 80) -------------------------------------------

void IconStroke(Cr cr, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    Source(cr, WHITE);
    cairo_stroke(cr);
}

void Speaker(Cr cr) {
    cairo_move_to(cr, 14, 32);
    cairo_line_to(cr, 26, 32);
    cairo_line_to(cr, 40, 18);
    cairo_line_to(cr, 40, 62);
    cairo_line_to(cr, 26, 48);
    cairo_line_to(cr, 14, 48);
    cairo_close_path(cr);
    Source(cr, WHITE);
    cairo_fill(cr);
}

void DrawSoundOn(Cr cr, double) {
    Speaker(cr);
    cairo_arc(cr, 42, 40, 12, -0.9, 0.9);
    IconStroke(cr, 5);
    cairo_arc(cr, 42, 40, 23, -0.9, 0.9);
    IconStroke(cr, 5);
}

void Cross(Cr cr, double x, double y, double r) {
    cairo_move_to(cr, x - r, y - r);
    cairo_line_to(cr, x + r, y + r);
    cairo_move_to(cr, x + r, y - r);
    cairo_line_to(cr, x - r, y + r);
    IconStroke(cr, 6);
}

void DrawSoundOff(Cr cr, double) {
    Speaker(cr);
    Cross(cr, 57, 40, 9);
}

void Phone(Cr cr) {
    RoundedRect(cr, 28, 14, 24, 52, 6);
    Source(cr, WHITE);
    cairo_fill(cr);
    Source(cr, Hex(0x2A3380));
    RoundedRect(cr, 32, 20, 16, 36, 2);
    cairo_fill(cr);
}

void DrawVibrationOn(Cr cr, double) {
    Phone(cr);
    for (const double x : {18.0, 62.0}) {
        cairo_move_to(cr, x, 26);
        cairo_line_to(cr, x + (x < 40 ? -5 : 5), 33);
        cairo_line_to(cr, x, 40);
        cairo_line_to(cr, x + (x < 40 ? -5 : 5), 47);
        cairo_line_to(cr, x, 54);
        IconStroke(cr, 4);
    }
}

void DrawVibrationOff(Cr cr, double) {
    Phone(cr);
    cairo_move_to(cr, 14, 66);
    cairo_line_to(cr, 66, 14);
    IconStroke(cr, 6);
}

void DrawShareIcon(Cr cr, double) {
    const double pts[3][2] = {{56, 20}, {24, 40}, {56, 60}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    IconStroke(cr, 5);
    for (const auto& p : pts) {
        Disc(cr, p[0], p[1], 9);
        cairo_fill(cr);
    }
}

void DrawRateIcon(Cr cr, double) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = i * PI / 5 - PI / 2;
        const double r = i % 2 == 0 ? 30 : 13;
        cairo_line_to(cr, 40 + r * std::cos(a), 42 + r * std::sin(a));
    }
    cairo_close_path(cr);
    Source(cr, WHITE);
    cairo_fill(cr);
}

// ---- The sheets ----------------------------------------------------------------------

// The splash's backdrop, gradient and gems together in one opaque picture at the size of
// the screen, so the first frame is a plain copy; a sheet of its own, written as a JPEG,
// because the first frame waits for its decode.
SheetDef SplashBackdropSheet() {
    const auto backdrop = [](Cr cr, double w, double h) {
        DrawSplashBackground(cr, w, h);
        DrawSplashGems(cr, w, h);
    };
    SheetDef sheet{"SplashBackdrop", 0, {Box("SplashBackground", 720, 1280, backdrop)}};
    sheet.opaque = true;
    return sheet;
}

// The game's name over the splash, which the home screen it fades into shows as its logo.
SheetDef SplashSheet() { return {"Splash", 0, {Box("AppName", 600, 300, DrawAppName)}}; }

// The home screen's own art, its play control: on screen from the start, while the cards'
// sheet below is needed only once a card opens.
SheetDef HomeSheet() { return {"Home", 0, {Square("PlayButton", 300, DrawPlayButton)}}; }

// Everything the cards over the board draw, and the toast.
SheetDef ScreensSheet() {
    const auto wide = [](Rgb top, Rgb bottom, Rgb lip) {
        return [=](Cr cr, double w, double h) { DrawWideButton(cr, w, h, top, bottom, lip); };
    };
    const auto round = [](Rgb top, Rgb bottom, Rgb lip) {
        return [=](Cr cr, double s) { DrawRoundButton(cr, s, top, bottom, lip); };
    };
    return {"Screens",
            0,
            {
                // The wide ones are drawn sliced, from their ends: alike between them.
                SlicedEnds("Card", 600, 800, 48, DrawCard),
                SlicedEnds("Ribbon", 520, 110, 60, DrawRibbon),
                SlicedEnds("ButtonGreen", 320, 100, 50, wide(Hex(0x86F592), Hex(0x22A43E), Hex(0x0E5A22))),
                SlicedEnds("ButtonBlue", 320, 100, 50, wide(Hex(0x7DA8FF), Hex(0x3A5CE0), Hex(0x1B2C86))),
                SlicedEnds("ButtonGrey", 320, 100, 50, wide(Hex(0x9AA0C0), Hex(0x5C6288), Hex(0x2C3050))),
                Square("SwitchOn", 120, round(Hex(0x86F592), Hex(0x22A43E), Hex(0x0E5A22))),
                Square("SwitchOff", 120, round(Hex(0x8D92B5), Hex(0x4C5178), Hex(0x262A48))),
                Square("RoundBlue", 120, round(Hex(0x7DA8FF), Hex(0x3A5CE0), Hex(0x1B2C86))),
                Square("SoundOn", 80, DrawSoundOn),
                Square("SoundOff", 80, DrawSoundOff),
                Square("VibrationOn", 80, DrawVibrationOn),
                Square("VibrationOff", 80, DrawVibrationOff),
                Square("ShareIcon", 80, DrawShareIcon),
                Square("RateIcon", 80, DrawRateIcon),
                Square("NewBestBadge", 200, DrawBadge),
                SlicedEnds("Toast", 400, 80, 42, DrawToast),
            }};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const fs::path dir = ContentDir(argc, argv) / "sprites";
        fs::create_directories(dir);
        for (const SheetDef& sheet : {SplashBackdropSheet(), SplashSheet(), HomeSheet(), ScreensSheet()})
            WriteSheet(sheet, dir, "screenartgen");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "screenartgen: " << e.what() << "\n";
        return 1;
    }
}

// The blocks every piece and cell is drawn as, and the emblems power-up and lock blocks
// carry. Included by artgen.cpp inside its own namespace, after the colours and the drawing
// helpers they use.
#pragma once

// ---- Blocks -------------------------------------------------------------------------

struct BlockLook {
    Rgb base;
    double bevelContrast = 0.38;  // how much lighter/darker the rim is than the face
    double gloss = 1.0;           // strength of the top highlight and the specular spot
    bool glowingRim = false;      // the highlighted face
};

constexpr double BLOCK_INSET = 2.0;  // keeps a dark seam between neighbouring blocks
constexpr double BLOCK_RADIUS = 13.0;
constexpr double BEVEL = 7.0;

void BlockBodyPath(Cr cr, double size) {
    RoundedRect(cr, BLOCK_INSET, BLOCK_INSET, size - 2 * BLOCK_INSET, size - 2 * BLOCK_INSET, BLOCK_RADIUS);
}

void BlockFacePath(Cr cr, double size) {
    const double inset = BLOCK_INSET + BEVEL;
    RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, BLOCK_RADIUS - 5.0);
}

// A rounded block with a bevelled rim lit from the top-left, a slightly domed face and
// a soft gloss: the shape every coloured cell and power-up cell is built on.
void DrawBlock(Cr cr, double size, const BlockLook& look) {
    const Rgb c = look.base;

    // Rim: light on the top-left edges, dark on the bottom-right ones.
    Gradient::Linear(0, 0, size, size,
                     {{0.0, Lighten(c, look.bevelContrast + 0.1), 1},
                      {0.45, Lighten(c, look.bevelContrast * 0.4), 1},
                      {0.55, Darken(c, look.bevelContrast * 0.35), 1},
                      {1.0, Darken(c, look.bevelContrast + 0.05), 1}})
        .Use(cr);
    BlockBodyPath(cr, size);
    cairo_fill(cr);

    // Face: a gentle top-to-bottom shade so it reads as slightly domed.
    Gradient::Linear(0, BLOCK_INSET + BEVEL, 0, size - BLOCK_INSET - BEVEL,
                     {{0.0, Lighten(c, 0.12), 1}, {1.0, Darken(c, 0.14), 1}})
        .Use(cr);
    BlockFacePath(cr, size);
    cairo_fill(cr);

    // Soft inner highlight across the upper face, strongest at the top-left.
    cairo_save(cr);
    BlockFacePath(cr, size);
    cairo_clip(cr);
    Gradient::Linear(0, BLOCK_INSET + BEVEL, 0, size * 0.55,
                     {{0.0, {1, 1, 1}, 0.42 * look.gloss}, {1.0, {1, 1, 1}, 0.0}})
        .Use(cr);
    RoundedRect(cr, BLOCK_INSET + BEVEL + 2, BLOCK_INSET + BEVEL + 1, size - 2 * (BLOCK_INSET + BEVEL) - 4, size * 0.36,
                BLOCK_RADIUS - 6.0);
    cairo_fill(cr);
    FillGlow(cr, size * 0.3, size * 0.28, size * 0.42, {1, 1, 1}, {1, 1, 1}, 0.25 * look.gloss);
    cairo_restore(cr);

    // Specular glint on the top-left corner of the rim.
    cairo_save(cr);
    cairo_translate(cr, size * 0.22, size * 0.17);
    cairo_rotate(cr, -PI / 5);
    cairo_scale(cr, 1.0, 0.38);
    FillGlow(cr, 0, 0, size * 0.14, {1, 1, 1}, {1, 1, 1}, 0.85 * look.gloss, 3.0);
    cairo_restore(cr);

    // A fine dark edge so the block stays crisp on any background.
    Source(cr, Darken(c, 0.6), 0.45);
    cairo_set_line_width(cr, 1.2);
    RoundedRect(cr, BLOCK_INSET + 0.6, BLOCK_INSET + 0.6, size - 2 * BLOCK_INSET - 1.2, size - 2 * BLOCK_INSET - 1.2,
                BLOCK_RADIUS);
    cairo_stroke(cr);

    if (look.glowingRim) {
        // Light pours inwards from a bright rim: the "this line is about to go" face.
        cairo_save(cr);
        BlockBodyPath(cr, size);
        cairo_clip(cr);
        for (int i = 0; i < 5; ++i) {
            Source(cr, Lighten(c, 0.55), 0.11);
            cairo_set_line_width(cr, 4.0 + 5.0 * i);
            BlockBodyPath(cr, size);
            cairo_stroke(cr);
        }
        FillGlow(cr, size / 2, size / 2, size * 0.45, {1, 1, 1}, Lighten(c, 0.5), 0.16, 2.5);
        Source(cr, Lighten(c, 0.8), 1.0);
        cairo_set_line_width(cr, 2.5);
        RoundedRect(cr, BLOCK_INSET + 1.5, BLOCK_INSET + 1.5, size - 2 * BLOCK_INSET - 3, size - 2 * BLOCK_INSET - 3,
                    BLOCK_RADIUS - 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

BlockLook NormalLook(Rgb c) { return {c}; }

// Pushes a colour away from its own grey, for a more vivid version of the same hue.
Rgb Saturate(Rgb c, double amount) {
    const double l = Luma(c);
    auto push = [&](double v) { return std::clamp(l + (v - l) * amount, 0.0, 1.0); };
    return {push(c.r), push(c.g), push(c.b)};
}

BlockLook HighlightedLook(Rgb c) {
    BlockLook look{Saturate(Lighten(c, 0.14), 1.2)};
    look.gloss = 1.1;
    look.glowingRim = true;
    return look;
}

// The game-over greying: every colour turns to the same cool slate, keeping only a
// trace of its own lightness so the board still shows its shapes.
BlockLook DisabledLook(Rgb c) {
    const Rgb slate = Hex(0x6B7A9E);
    const double l = Luma(c);
    BlockLook look{Mix(Lighten(slate, (l - 0.5) * 0.3), c, 0.04)};
    look.bevelContrast = 0.28;
    look.gloss = 0.45;
    return look;
}

// The "will be blasted" mark: a dark target ring with a bright spark at its heart.
void DrawBlastMark(Cr cr, double size, Rgb c) {
    const double m = size / 2;
    FillGlow(cr, m, m, size * 0.42, {1, 1, 0.92}, Lighten(c, 0.5), 0.85, 3.5);
    Source(cr, Darken(c, 0.55), 0.75);
    cairo_set_line_width(cr, 3.0);
    Circle(cr, m, m, size * 0.27);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {  // crosshair ticks
        const double a = i * PI / 2;
        cairo_move_to(cr, m + std::cos(a) * size * 0.19, m + std::sin(a) * size * 0.19);
        cairo_line_to(cr, m + std::cos(a) * size * 0.34, m + std::sin(a) * size * 0.34);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    Source(cr, Darken(c, 0.5), 0.5);
    StarPath(cr, m, m + 1, size * 0.26, size * 0.07);
    cairo_fill(cr);
    Source(cr, {1, 1, 1}, 1.0);
    StarPath(cr, m, m, size * 0.25, size * 0.06);
    cairo_fill(cr);
    Source(cr, {1, 1, 1}, 0.9);
    StarPath(cr, m, m, size * 0.13, size * 0.04, PI / 4);
    cairo_fill(cr);
    FillGlow(cr, m, m, size * 0.1, {1, 1, 1}, {1, 1, 1}, 1.0, 2.0);
}

// ---- Emblems on power-up and lock blocks ----------------------------------------------

void GoldFill(Cr cr, double top, double bottom) {
    Gradient::Linear(0, top, 0, bottom, {{0.0, GOLD_LIGHT, 1}, {0.55, GOLD, 1}, {1.0, GOLD_DARK, 1}}).Use(cr);
}

void OutlineThenFill(Cr cr, double width, Rgb outline, const std::function<void()>& fillSource) {
    Source(cr, outline, 0.9);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillSource();
    cairo_fill(cr);
}

// A keyhole: a round head at (cx, cy) over a foot that widens from topHalf to bottomHalf.
void Keyhole(Cr cr, double cx, double cy, double radius, double topHalf, double bottomHalf) {
    Circle(cr, cx, cy, radius);
    cairo_fill(cr);
    cairo_move_to(cr, cx - topHalf, cy + 1);
    cairo_line_to(cr, cx + topHalf, cy + 1);
    cairo_line_to(cr, cx + bottomHalf, cy + 9);
    cairo_line_to(cr, cx - bottomHalf, cy + 9);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawPadlock(Cr cr, double size) {
    const double m = size / 2;
    // Shackle: a steel arch behind the body, a dark edge under a bright face.
    const auto shackle = [&](double width) {
        cairo_set_line_width(cr, width);
        cairo_arc(cr, m, m - 3, 11, PI, 2 * PI);
        cairo_line_to(cr, m + 11, m + 4);
        cairo_move_to(cr, m - 11, m + 4);
        cairo_line_to(cr, m - 11, m - 3);
        cairo_stroke(cr);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    Source(cr, Hex(0x2A2F45), 0.9);
    shackle(9.0);
    Gradient::Linear(m - 14, 0, m + 14, 0, {{0, Hex(0xF2F5FF), 1}, {0.5, Hex(0xB9C2D9), 1}, {1, Hex(0x7D87A3), 1}})
        .Use(cr);
    shackle(5.5);
    // Body.
    RoundedRect(cr, m - 16, m - 1, 32, 25, 6);
    OutlineThenFill(cr, 2.5, OUTLINE_BROWN, [&] { GoldFill(cr, m - 1, m + 24); });
    Source(cr, {1, 1, 1}, 0.45);
    RoundedRect(cr, m - 13, m + 1.5, 26, 5, 2.5);
    cairo_fill(cr);
    Source(cr, OUTLINE_BROWN, 0.95);
    Keyhole(cr, m, m + 9, 3.6, 2.2, 3);
}

void KeyPath(Cr cr) {
    // Drawn pointing right from the bow at the origin; the caller turns it.
    Circle(cr, 0, 0, 11);
    cairo_rectangle(cr, 8, -3.5, 26, 7);
    cairo_rectangle(cr, 25, 3, 4.5, 8);
    cairo_rectangle(cr, 18, 3, 4.5, 6);
}

void DrawKey(Cr cr, double size) {
    cairo_save(cr);
    cairo_translate(cr, size * 0.28, size * 0.3);
    cairo_rotate(cr, PI / 4);
    cairo_scale(cr, 1.15, 1.15);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    KeyPath(cr);
    Source(cr, OUTLINE_BROWN, 0.95);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    KeyPath(cr);
    GoldFill(cr, -11, 11);
    cairo_fill(cr);
    // The hole in the bow and a shine along the shaft.
    Source(cr, OUTLINE_BROWN, 0.95);
    Circle(cr, 0, 0, 4.2);
    cairo_fill(cr);
    Source(cr, {1, 1, 1}, 0.55);
    RoundedRect(cr, 10, -2.5, 22, 2.2, 1.1);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_arc(cr, 0, 0, 7.8, PI * 1.05, PI * 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawHammer(Cr cr, double size) {
    cairo_save(cr);
    cairo_translate(cr, size / 2 + 2, size / 2 + 2);
    cairo_rotate(cr, -PI / 4);
    // Handle: warm wood.
    RoundedRect(cr, -4.5, -8, 9, 32, 4);
    OutlineThenFill(cr, 2.5, OUTLINE_BROWN, [&] {
        Gradient::Linear(-4.5, 0, 4.5, 0, {{0, Hex(0xE9A35A), 1}, {0.5, Hex(0xC47532), 1}, {1, Hex(0x8A4A1C), 1}})
            .Use(cr);
    });
    // Head: polished steel.
    RoundedRect(cr, -17, -21, 34, 15, 3.5);
    OutlineThenFill(cr, 2.5, Hex(0x1E2233), [&] {
        Gradient::Linear(0, -21, 0, -6, {{0, Hex(0xF4F7FF), 1}, {0.45, Hex(0xB7C0D6), 1}, {1, Hex(0x6C7591), 1}})
            .Use(cr);
    });
    Source(cr, {1, 1, 1}, 0.7);
    RoundedRect(cr, -14, -19, 28, 3, 1.5);
    cairo_fill(cr);
    // Striking faces.
    Source(cr, Hex(0x4A5270), 0.9);
    cairo_rectangle(cr, -17, -21, 3.5, 15);
    cairo_rectangle(cr, 13.5, -21, 3.5, 15);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawCrossLaser(Cr cr, double size) {
    const double m = size / 2;
    const double reach = size / 2 - BLOCK_INSET - 3;
    FillGlow(cr, m, m, size * 0.5, Lighten(LASER, 0.5), LASER, 0.7, 3.0);
    for (int axis = 0; axis < 2; ++axis) {
        cairo_save(cr);
        cairo_translate(cr, m, m);
        cairo_rotate(cr, axis * PI / 2);
        Gradient::Linear(
            0, -9, 0, 9,
            {{0, LASER, 0}, {0.3, LASER, 0.7}, {0.5, Lighten(LASER, 0.8), 1}, {0.7, LASER, 0.7}, {1, LASER, 0}})
            .Use(cr);
        cairo_rectangle(cr, -reach, -9, 2 * reach, 18);
        cairo_fill(cr);
        Source(cr, {1, 1, 1}, 0.95);
        RoundedRect(cr, -reach + 4, -1.8, 2 * reach - 8, 3.6, 1.8);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    FillGlow(cr, m, m, 16, {1, 1, 1}, Lighten(LASER, 0.6), 1.0, 2.5);
    Source(cr, {1, 1, 1}, 1.0);
    StarPath(cr, m, m, 13, 3.5, PI / 4);
    cairo_fill(cr);
}

// A power-up's cell: its coloured block with the power-up's emblem on it.
std::function<void(Cr, double)> BlockWithEmblem(BlockLook look, void (*emblem)(Cr, double)) {
    return [=](Cr cr, double s) {
        DrawBlock(cr, s, look);
        emblem(cr, s);
    };
}

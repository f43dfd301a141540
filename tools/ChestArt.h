// The chest popup's art: the treasure chest shut and thrown open, the light that bursts out
// of it, and the won power-ups drawn large to rise from it. Included by artgen.cpp inside
// its own namespace, after the drawing helpers and the power-up icons it reuses.
#pragma once

struct ChestWood {
    Rgb light = Hex(0xC9733A);
    Rgb dark = Hex(0x7A3A16);
    Rgb inside = Hex(0x3A1A08);
    Rgb outline = Hex(0x3A1806);
};

// Chest coordinates: a 112 x 104 design box, scaled by the caller; the box's top edge (the
// rim) is at y = 48.
constexpr double CHEST_W = 112;
constexpr double CHEST_H = 104;
constexpr double CHEST_X0 = 9;
constexpr double CHEST_X1 = 103;
constexpr double CHEST_RIM = 48;
constexpr double CHEST_BOTTOM = 94;

void DrawChestShadow(Cr cr) {
    cairo_save(cr);
    cairo_translate(cr, CHEST_W / 2, CHEST_BOTTOM + 2);
    cairo_scale(cr, 1.0, 0.18);
    FillGlow(cr, 0, 0, CHEST_W * 0.46, {0, 0, 0}, {0, 0, 0}, 0.5, 2.0);
    cairo_restore(cr);
}

void DrawChestBox(Cr cr, const ChestWood& wood) {
    RoundedRect(cr, CHEST_X0, CHEST_RIM - 2, CHEST_X1 - CHEST_X0, CHEST_BOTTOM - CHEST_RIM + 2, 6);
    OutlineThenFill(cr, 3.0, wood.outline, [&] {
        Gradient::Linear(0, CHEST_RIM, 0, CHEST_BOTTOM, {{0, wood.light, 1}, {1, wood.dark, 1}}).Use(cr);
    });
    Source(cr, wood.outline, 0.35);
    cairo_set_line_width(cr, 1.5);
    for (double y : {64.0, 79.0}) {
        cairo_move_to(cr, CHEST_X0 + 4, y);
        cairo_line_to(cr, CHEST_X1 - 4, y);
    }
    cairo_stroke(cr);
    for (double x : {CHEST_X0 + 11.0, CHEST_X1 - 21.0}) {
        RoundedRect(cr, x, CHEST_RIM, 10, CHEST_BOTTOM - CHEST_RIM, 3);
        OutlineThenFill(cr, 2.5, wood.outline, [&] { GoldFill(cr, CHEST_RIM, CHEST_BOTTOM); });
    }
}

void DrawChestRim(Cr cr, const ChestWood& wood) {
    RoundedRect(cr, CHEST_X0 - 2, CHEST_RIM - 5, CHEST_X1 - CHEST_X0 + 4, 10, 3);
    OutlineThenFill(cr, 2.5, wood.outline, [&] { GoldFill(cr, CHEST_RIM - 5, CHEST_RIM + 5); });
}

void DrawChestLockPlate(Cr cr, const ChestWood& wood, double y) {
    const double m = CHEST_W / 2;
    RoundedRect(cr, m - 11, y - 9, 22, 26, 5);
    OutlineThenFill(cr, 2.5, wood.outline, [&] { GoldFill(cr, y - 9, y + 17); });
    Source(cr, wood.outline, 0.95);
    Keyhole(cr, m, y + 1, 3.2, 2, 2.6);
}

void DrawChestClosed(Cr cr, double w, double h) {
    const ChestWood wood;
    cairo_save(cr);
    cairo_scale(cr, w / CHEST_W, h / CHEST_H);
    DrawChestShadow(cr);
    DrawChestBox(cr, wood);
    // The lid: a rounded barrel top.
    const double top = 17;
    cairo_move_to(cr, CHEST_X0, CHEST_RIM);
    cairo_line_to(cr, CHEST_X0, top + 12);
    cairo_curve_to(cr, CHEST_X0, top - 2, CHEST_X1, top - 2, CHEST_X1, top + 12);
    cairo_line_to(cr, CHEST_X1, CHEST_RIM);
    cairo_close_path(cr);
    OutlineThenFill(cr, 3.0, wood.outline, [&] {
        Gradient::Linear(0, top, 0, CHEST_RIM, {{0, Lighten(wood.light, 0.2), 1}, {1, wood.light, 1}}).Use(cr);
    });
    Source(cr, {1, 1, 1}, 0.25);
    cairo_set_line_width(cr, 3.0);
    cairo_move_to(cr, CHEST_X0 + 8, top + 10);
    cairo_curve_to(cr, CHEST_X0 + 12, top + 2, 45, top + 1, 50, top + 1);
    cairo_stroke(cr);
    for (double x : {CHEST_X0 + 11.0, CHEST_X1 - 21.0}) {
        RoundedRect(cr, x, top + 3, 10, CHEST_RIM - top - 3, 3);
        OutlineThenFill(cr, 2.5, wood.outline, [&] { GoldFill(cr, top, CHEST_RIM); });
    }
    DrawChestRim(cr, wood);
    DrawChestLockPlate(cr, wood, CHEST_RIM);
    cairo_restore(cr);
}

// Thrown open: the lid stands up behind the box showing its inside, and gold light pours
// out of the opening.
void DrawChestOpen(Cr cr, double w, double h) {
    const ChestWood wood;
    cairo_save(cr);
    cairo_scale(cr, w / CHEST_W, h / CHEST_H);
    DrawChestShadow(cr);
    // The lid seen from inside, leaning back a little (narrower at the top).
    const double lidTop = 6;
    cairo_move_to(cr, CHEST_X0 + 1, CHEST_RIM - 4);
    cairo_line_to(cr, CHEST_X0 + 8, lidTop + 6);
    cairo_curve_to(cr, CHEST_X0 + 10, lidTop, CHEST_X1 - 10, lidTop, CHEST_X1 - 8, lidTop + 6);
    cairo_line_to(cr, CHEST_X1 - 1, CHEST_RIM - 4);
    cairo_close_path(cr);
    OutlineThenFill(cr, 3.0, wood.outline, [&] {
        Gradient::Linear(0, lidTop, 0, CHEST_RIM, {{0, Darken(wood.dark, 0.2), 1}, {1, wood.dark, 1}}).Use(cr);
    });
    RoundedRect(cr, CHEST_X0 + 6, lidTop + 1, CHEST_X1 - CHEST_X0 - 12, 7, 3);
    OutlineThenFill(cr, 2.0, wood.outline, [&] { GoldFill(cr, lidTop, lidTop + 8); });
    // The dark hollow with the treasure's light at its heart.
    DrawChestBox(cr, wood);
    cairo_save(cr);
    cairo_translate(cr, CHEST_W / 2, CHEST_RIM - 1);
    cairo_scale(cr, 1.0, 0.22);
    Source(cr, wood.inside);
    Circle(cr, 0, 0, (CHEST_X1 - CHEST_X0) / 2 - 3);
    cairo_fill(cr);
    FillGlow(cr, 0, 0, (CHEST_X1 - CHEST_X0) / 2 - 4, GOLD_LIGHT, GOLD, 1.0, 2.0);
    cairo_restore(cr);
    DrawChestRim(cr, wood);
    DrawChestLockPlate(cr, wood, CHEST_RIM + 10);
    // Coins heaped at the lip.
    Random scatter(12);
    for (int i = 0; i < 9; ++i) {
        const double x = scatter.Range(CHEST_X0 + 12, CHEST_X1 - 12);
        const double y = CHEST_RIM - 4 - scatter.Range(0, 5);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.55);
        Circle(cr, 0, 0, 6);
        cairo_restore(cr);
        OutlineThenFill(cr, 1.5, GOLD_DARK, [&] { GoldFill(cr, y - 4, y + 4); });
    }
    cairo_restore(cr);
}

// Long soft rays turning around the chest while the power-up rises.
void DrawChestRays(Cr cr, double size) {
    const double m = size / 2;
    constexpr int kRays = 14;
    cairo_save(cr);
    cairo_translate(cr, m, m);
    for (int i = 0; i < kRays; ++i) {
        const double a = i * 2 * PI / kRays;
        const double spread = (i % 2 == 0 ? 0.12 : 0.07);
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, m * (i % 2 == 0 ? 1.0 : 0.8), a - spread, a + spread);
        cairo_close_path(cr);
    }
    Gradient::Radial(0, 0, m, {{0, GOLD_LIGHT, 0.9}, {0.45, GOLD, 0.45}, {1, GOLD, 0}}).Use(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    FillGlow(cr, m, m, m * 0.45, {1, 1, 1}, GOLD_LIGHT, 0.55, 3.0);
}

// The flash at the moment the lid flies open: a white-gold core, a four-point star and
// sparks thrown outwards.
void DrawChestBurst(Cr cr, double size) {
    const double m = size / 2;
    FillGlow(cr, m, m, m, {1, 1, 1}, GOLD, 0.95, 3.2);
    Source(cr, {1, 1, 1}, 0.95);
    StarPath(cr, m, m, m * 0.95, m * 0.12);
    cairo_fill(cr);
    Source(cr, {1, 1, 1}, 0.7);
    StarPath(cr, m, m, m * 0.6, m * 0.08, PI / 4);
    cairo_fill(cr);
    Random scatter(5);
    for (int i = 0; i < 10; ++i) {
        const double a = scatter.Range(0, 2 * PI);
        const double r = scatter.Range(m * 0.45, m * 0.85);
        Sparkle(cr, m + r * std::cos(a), m + r * std::sin(a), scatter.Range(size * 0.03, size * 0.06));
    }
}

// A power-up drawn twice the size of a board cell, on its glowing block.
void DrawChestPrize(Cr cr, double size, const BlockLook& look, const std::function<void(Cr, double)>& icon) {
    cairo_save(cr);
    cairo_scale(cr, size / CELL, size / CELL);
    DrawBlock(cr, CELL, look);
    icon(cr, CELL);
    cairo_restore(cr);
}

// The chest and its prizes stay crisp; the light around them is soft and keeps a sheet of its
// own at half size, drawn at 64 pixels to a unit so it covers the same part of the screen.
std::vector<SheetDef> ChestSheets(const BlockLook& keyBlock, const BlockLook& hammerBlock,
                                  const BlockLook& laserBlock) {
    constexpr int kPrize = 2 * CELL;
    SheetDef chest{"Chest", 0, {}};
    chest.sprites = {
        Box("ChestClosed", 336, 312, DrawChestClosed),
        Box("ChestOpen", 336, 312, DrawChestOpen),
        Square("ChestKey", kPrize, [=](Cr cr, double s) { DrawChestPrize(cr, s, keyBlock, DrawKey); }),
        Square("ChestHammer", kPrize, [=](Cr cr, double s) { DrawChestPrize(cr, s, hammerBlock, DrawHammer); }),
        Square("ChestLaser", kPrize, [=](Cr cr, double s) { DrawChestPrize(cr, s, laserBlock, DrawCrossLaser); }),
    };
    SheetDef light{"ChestLight", 0, {}, 64};
    light.sprites = {HalfSize(Square("ChestRays", 640, DrawChestRays)),
                     HalfSize(Square("ChestBurst", 384, DrawChestBurst))};
    return {chest, light};
}

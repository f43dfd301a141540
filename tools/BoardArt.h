// The board's pieces and its backdrop: the cells and their hints, the frame, the header's chest,
// bar, badge and menu button, the power-up slots, and the overlays' panel and button.
// Included by artgen.cpp inside its own namespace, after the blocks and emblems they use.
#pragma once

// The empty cell's gradient. The hint and laser preview cells are painted over an empty cell, so a
// change here shows through in them too.
const Rgb CELL_TOP = Hex(0x161C47);
const Rgb CELL_BOTTOM = Hex(0x20285E);

void DrawEmptyCell(Cr cr, double size) {
    const double inset = 3.0;
    Gradient::Linear(0, inset, 0, size - inset, {{0, CELL_TOP, 1}, {1, CELL_BOTTOM, 1}}).Use(cr);
    RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, 10);
    cairo_fill(cr);
    // Inset: a shadow under the top edge and a faint catch-light on the bottom one.
    cairo_save(cr);
    // Filling has emptied cairo's current path, so the shape is built again for the clip. The clip
    // keeps the shadow inside the rounded corners, and the restore lifts it before the edge is
    // stroked.
    RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, 10);
    cairo_clip(cr);
    Gradient::Linear(0, inset, 0, inset + 12, {{0, NAVY_DEEP, 0.55}, {1, NAVY_DEEP, 0}}).Use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    Source(cr, Hex(0x6F7CD6), 0.16);
    cairo_set_line_width(cr, 1.2);
    // A stroke is centred on its path. Moving the path in by 0.6, half the line width, puts the
    // line's outer edge exactly on the cell's edge.
    RoundedRect(cr, inset + 0.6, inset + 0.6, size - 2 * inset - 1.2, size - 2 * inset - 1.2, 9.5);
    cairo_stroke(cr);
}

// Lights an empty cell from its rim inwards: a tint that grows from 0.05 in the middle towards
// 0.28, then a stack of strokes, then a crisp line. The clip uses the same inset of 3 and radius
// of 10 as DrawEmptyCell, and they have to change together.
void DrawHintCell(Cr cr, double size) {
    DrawEmptyCell(cr, size);
    const Rgb hint = Hex(0x9FF3FF);
    cairo_save(cr);
    RoundedRect(cr, 3, 3, size - 6, size - 6, 10);
    cairo_clip(cr);
    Gradient::Radial(size / 2, size / 2, size * 0.7, {{0, hint, 0.05}, {1, hint, 0.28}}).Use(cr);
    cairo_paint(cr);
    // Widths of 4, 9, 14 and 19 on one path, with the outer halves clipped away, reach 2, 4.5, 7
    // and 9.5 units inwards. Next to the edge all four overlap, giving an opacity of 1 - 0.88^4,
    // about 0.4, which falls off in steps towards the middle.
    for (int i = 0; i < 4; ++i) {
        Source(cr, hint, 0.12);
        cairo_set_line_width(cr, 4.0 + 5.0 * i);
        RoundedRect(cr, 3, 3, size - 6, size - 6, 10);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    Source(cr, Lighten(hint, 0.5), 0.95);
    cairo_set_line_width(cr, 2.5);
    RoundedRect(cr, 4.5, 4.5, size - 9, size - 9, 9);
    cairo_stroke(cr);
}

// Tints the whole empty cell with the laser colour, strongest in the centre. The tint stays partly
// transparent throughout, so the cell beneath remains visible. The last line, 2 wide at an inset
// of 4, covers 3 to 5 and so ends flush with the cell's edge.
void DrawLaserPreviewCell(Cr cr, double size) {
    DrawEmptyCell(cr, size);
    cairo_save(cr);
    RoundedRect(cr, 3, 3, size - 6, size - 6, 10);
    cairo_clip(cr);
    Gradient::Radial(size / 2, size / 2, size * 0.62,
                     {{0, Lighten(LASER, 0.35), 0.7}, {0.6, LASER, 0.45}, {1, LASER, 0.3}})
        .Use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    Source(cr, Lighten(LASER, 0.45), 0.8);
    cairo_set_line_width(cr, 2.0);
    RoundedRect(cr, 4, 4, size - 8, size - 8, 9.5);
    cairo_stroke(cr);
}

// Has no opaque base, unlike the other cells, so whatever lies behind shows through. The stroke
// sits at 4 + 1.25, half its width further in than the fill, and both share the same outer edge.
void DrawSlotOutlineCell(Cr cr, double size) {
    Source(cr, {1, 1, 1}, 0.05);
    RoundedRect(cr, 4, 4, size - 8, size - 8, 11);
    cairo_fill(cr);
    Source(cr, Hex(0xB8C4FF), 0.3);
    cairo_set_line_width(cr, 2.5);
    RoundedRect(cr, 5.25, 5.25, size - 10.5, size - 10.5, 10);
    cairo_stroke(cr);
}

// Works from the outside in: frame, lit edge, dark well, shadow inside the well, thin line around
// it. The later shapes lie on the earlier ones, so the order cannot change.
void DrawBoardFrame(Cr cr, double w, double h) {
    // The well reaches 4 units into this margin on each side. For a width of 400 it runs from 16
    // to 384, leaving a 4-unit border around the area from 20 to 380.
    const double margin = 20;
    // Outer frame with a lit upper edge.
    Gradient::Linear(0, 0, 0, h, {{0, Hex(0x2C3580), 1}, {1, Hex(0x1A2058), 1}}).Use(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 30);
    cairo_fill(cr);
    Gradient::Linear(0, 0, 0, h, {{0, Hex(0x8D9CFF), 0.55}, {0.5, Hex(0x5A68D8), 0.2}, {1, Hex(0x3A46A8), 0.35}})
        .Use(cr);
    cairo_set_line_width(cr, 2.0);
    RoundedRect(cr, 2, 2, w - 4, h - 4, 29);
    cairo_stroke(cr);
    // The well that holds the cells.
    Source(cr, NAVY_DEEP, 0.92);
    RoundedRect(cr, margin - 4, margin - 4, w - 2 * margin + 8, h - 2 * margin + 8, 16);
    cairo_fill(cr);
    cairo_save(cr);
    RoundedRect(cr, margin - 4, margin - 4, w - 2 * margin + 8, h - 2 * margin + 8, 16);
    cairo_clip(cr);
    Gradient::Linear(0, margin - 4, 0, margin + 22, {{0, {0, 0, 0}, 0.5}, {1, {0, 0, 0}, 0}}).Use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    Source(cr, Hex(0x8D9CFF), 0.18);
    cairo_set_line_width(cr, 1.5);
    // This line lies wholly outside the well: its path is at 15.25 and its width is 1.5, so it
    // covers 14.5 to 16 and stops where the well begins.
    RoundedRect(cr, margin - 4.75, margin - 4.75, w - 2 * margin + 9.5, h - 2 * margin + 9.5, 16.5);
    cairo_stroke(cr);
}

// A raised round plate with a soft lip, the look shared by the slot plates and buttons.
void DrawRoundPlate(Cr cr, double size, Rgb top, Rgb bottom, double lip) {
    const double m = size / 2;
    // Both discs have the radius r - lip / 2 and their centres lie lip apart, so together they
    // still fill the circle of radius r. With size 100 and lip 5, the dark disc ends at y = 98 and
    // the bright one at 93, which leaves a dark crescent 5 units deep at the bottom.
    const double r = m - 2;
    Source(cr, Darken(bottom, 0.45), 1.0);
    Circle(cr, m, m + lip / 2, r - lip / 2);
    cairo_fill(cr);
    Gradient::Linear(0, 2, 0, size - 2 - lip, {{0, top, 1}, {1, bottom, 1}}).Use(cr);
    Circle(cr, m, m - lip / 2, r - lip / 2);
    cairo_fill(cr);
    Gradient::Linear(0, 2, 0, size * 0.6, {{0, {1, 1, 1}, 0.35}, {1, {1, 1, 1}, 0}}).Use(cr);
    cairo_set_line_width(cr, 2.0);
    // Pulled in by 1, half the line width, so the highlight does not spill over the disc's edge.
    Circle(cr, m, m - lip / 2, r - lip / 2 - 1);
    cairo_stroke(cr);
}

// Looks sunken where DrawRoundPlate looks raised: the shadow falls under the top edge and the rim
// is brighter at the bottom. The rim's radius of m - 3.25 plus half its width of 2.5 gives m - 2,
// the radius of the disc.
void DrawPowerSlot(Cr cr, double size) {
    const double m = size / 2;
    Gradient::Radial(m, m * 0.9, m, {{0, Hex(0x2E3783), 1}, {0.8, Hex(0x1D2360), 1}, {1, Hex(0x171C50), 1}}).Use(cr);
    Circle(cr, m, m, m - 2);
    cairo_fill(cr);
    cairo_save(cr);
    Circle(cr, m, m, m - 2);
    cairo_clip(cr);
    Gradient::Linear(0, 0, 0, size * 0.3, {{0, {0, 0, 0}, 0.45}, {1, {0, 0, 0}, 0}}).Use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    Gradient::Linear(0, 0, 0, size, {{0, Hex(0x8D9CFF), 0.25}, {1, Hex(0x8D9CFF), 0.6}}).Use(cr);
    cairo_set_line_width(cr, 2.5);
    Circle(cr, m, m, m - 3.25);
    cairo_stroke(cr);
}

// Three discs stacked from large to small, with the radii leaving a white ring 3 units wide around
// the red one. The shadow is shifted down by 1.5 and reaches size - 0.5, so it just fits the
// canvas.
void DrawBadge(Cr cr, double size) {
    const double m = size / 2;
    Source(cr, {0, 0, 0}, 0.3);
    Circle(cr, m, m + 1.5, m - 2);
    cairo_fill(cr);
    Source(cr, {1, 1, 1}, 1.0);
    Circle(cr, m, m, m - 2.5);
    cairo_fill(cr);
    Gradient::Linear(0, 5, 0, size - 5, {{0, Hex(0xFF6B6B), 1}, {1, Hex(0xD11A36), 1}}).Use(cr);
    Circle(cr, m, m, m - 5.5);
    cairo_fill(cr);
    cairo_save(cr);
    // Moving before scaling keeps the centre at 0.62 * m. The scale then halves just the height,
    // which turns the round glow into an ellipse 0.6 * m by 0.3 * m in half-axes.
    cairo_translate(cr, m, m * 0.62);
    cairo_scale(cr, 1.0, 0.5);
    FillGlow(cr, 0, 0, m * 0.6, {1, 1, 1}, {1, 1, 1}, 0.45, 2.0);
    cairo_restore(cr);
}

// Builds the outline without painting it, so the caller must stroke or fill it. Coordinates are
// fractions of s from the top left corner.
void CrownPath(Cr cr, double s) {
    cairo_move_to(cr, s * 0.14, s * 0.76);
    cairo_line_to(cr, s * 0.08, s * 0.32);
    cairo_line_to(cr, s * 0.32, s * 0.52);
    cairo_line_to(cr, s * 0.5, s * 0.22);
    cairo_line_to(cr, s * 0.68, s * 0.52);
    cairo_line_to(cr, s * 0.92, s * 0.32);
    cairo_line_to(cr, s * 0.86, s * 0.76);
    cairo_close_path(cr);
}

// Each part hides the join of the one before: the band covers the crown's lower edge and the balls
// cover its tips.
void DrawBestScoreIcon(Cr cr, double s) {
    CrownPath(cr, s);
    // OutlineThenFill strokes first and fills over it, so just the outer half of the 3-unit line
    // stays visible. The gold runs down to 0.86, the lower end of the band, and not just to the
    // crown's own base at 0.76.
    OutlineThenFill(cr, 3.0, OUTLINE_BROWN, [&] { GoldFill(cr, s * 0.22, s * 0.86); });
    // Band.
    RoundedRect(cr, s * 0.13, s * 0.72, s * 0.74, s * 0.14, 3);
    OutlineThenFill(cr, 2.5, OUTLINE_BROWN, [&] { GoldFill(cr, s * 0.70, s * 0.95); });
    // Balls on the points and a ruby in the middle.
    for (auto [x, y] : std::array<std::pair<double, double>, 3>{{{0.08, 0.3}, {0.5, 0.2}, {0.92, 0.3}}}) {
        Circle(cr, s * x, s * y, s * 0.065);
        OutlineThenFill(cr, 2.0, OUTLINE_BROWN, [&] { Source(cr, GOLD_LIGHT); });
    }
    // The height 0.79 is the middle of the band, which runs from 0.72 to 0.86.
    Circle(cr, s * 0.5, s * 0.79, s * 0.055);
    OutlineThenFill(cr, 1.5, OUTLINE_BROWN, [&] { Source(cr, GEM_COLOURS[0]); });
    Source(cr, {1, 1, 1}, 0.5);
    cairo_move_to(cr, s * 0.2, s * 0.64);
    cairo_line_to(cr, s * 0.17, s * 0.42);
    cairo_line_to(cr, s * 0.3, s * 0.56);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Layers the chest from back to front: shadow, box, lid, gold bands, lock. The main landmarks
// scale with w and h, but line widths, strap widths and the lock plate are fixed, so the
// proportions shift with the canvas size.
void DrawChestIcon(Cr cr, double w, double h) {
    const double x0 = w * 0.08;
    const double x1 = w * 0.92;
    const double lidTop = h * 0.16;
    const double lidBottom = h * 0.46;
    const double bottom = h * 0.9;
    const Rgb woodLight = Hex(0xC9733A);
    const Rgb woodDark = Hex(0x7A3A16);
    const Rgb outline = Hex(0x3A1806);

    // Shadow under the chest.
    cairo_save(cr);
    cairo_translate(cr, w / 2, bottom + 2);
    cairo_scale(cr, 1.0, 0.18);
    FillGlow(cr, 0, 0, w * 0.46, {0, 0, 0}, {0, 0, 0}, 0.5, 2.0);
    cairo_restore(cr);

    // Box.
    RoundedRect(cr, x0, lidBottom - 2, x1 - x0, bottom - lidBottom + 2, 6);
    OutlineThenFill(cr, 3.0, outline, [&] {
        Gradient::Linear(0, lidBottom, 0, bottom, {{0, woodLight, 1}, {1, woodDark, 1}}).Use(cr);
    });
    Source(cr, outline, 0.35);
    cairo_set_line_width(cr, 1.5);
    for (double y : {0.62, 0.76}) {
        cairo_move_to(cr, x0 + 4, h * y);
        cairo_line_to(cr, x1 - 4, h * y);
    }
    cairo_stroke(cr);

    // Lid: a rounded barrel top.
    cairo_move_to(cr, x0, lidBottom);
    cairo_line_to(cr, x0, lidTop + h * 0.12);
    // The control points lie above lidTop, but the curve does not reach them. At its middle the
    // ends weigh a quarter and the control points three quarters: 0.25 * 0.12 - 0.75 * 0.02 =
    // 0.015, so the lid peaks 0.015 * h below lidTop.
    cairo_curve_to(cr, x0, lidTop - h * 0.02, x1, lidTop - h * 0.02, x1, lidTop + h * 0.12);
    cairo_line_to(cr, x1, lidBottom);
    cairo_close_path(cr);
    OutlineThenFill(cr, 3.0, outline, [&] {
        Gradient::Linear(0, lidTop, 0, lidBottom, {{0, Lighten(woodLight, 0.2), 1}, {1, woodLight, 1}}).Use(cr);
    });
    Source(cr, {1, 1, 1}, 0.25);
    cairo_set_line_width(cr, 3.0);
    cairo_move_to(cr, x0 + 8, lidTop + h * 0.1);
    cairo_curve_to(cr, x0 + 12, lidTop + h * 0.02, w * 0.4, lidTop + h * 0.01, w * 0.45, lidTop + h * 0.01);
    cairo_stroke(cr);

    // Gold bands: the rim between lid and box and a strap near each end.
    RoundedRect(cr, x0 - 2, lidBottom - 5, x1 - x0 + 4, 10, 3);
    OutlineThenFill(cr, 2.5, outline, [&] { GoldFill(cr, lidBottom - 5, lidBottom + 5); });
    // The right strap subtracts its own width of 10 to mirror the left one. With w = 100 they
    // cover 18 to 28 and 72 to 82.
    for (double x : {x0 + w * 0.1, x1 - w * 0.1 - 10}) {
        RoundedRect(cr, x, lidTop + h * 0.03, 10, bottom - lidTop - h * 0.03, 3);
        OutlineThenFill(cr, 2.5, outline, [&] { GoldFill(cr, lidTop, bottom); });
    }
    // Lock plate with a keyhole.
    RoundedRect(cr, w / 2 - 11, lidBottom - 9, 22, 26, 5);
    OutlineThenFill(cr, 2.5, outline, [&] { GoldFill(cr, lidBottom - 9, lidBottom + 17); });
    Source(cr, outline, 0.95);
    Circle(cr, w / 2, lidBottom + 1, 3.2);
    cairo_fill(cr);
    // The foot begins 1 unit under the centre of the round head, well inside it, so the two shapes
    // join without a gap.
    cairo_move_to(cr, w / 2 - 2, lidBottom + 2);
    cairo_line_to(cr, w / 2 + 2, lidBottom + 2);
    cairo_line_to(cr, w / 2 + 2.6, lidBottom + 10);
    cairo_line_to(cr, w / 2 - 2.6, lidBottom + 10);
    cairo_close_path(cr);
    cairo_fill(cr);
    Sparkle(cr, w * 0.8, h * 0.14, 9);
    Sparkle(cr, w * 0.16, h * 0.6, 6, 0.8);
}

// Half the height as radius makes the ends semicircles, which needs w to be at least h. It just
// adds the path, and the caller paints it.
void PillPath(Cr cr, double x, double y, double w, double h) { RoundedRect(cr, x, y, w, h, h / 2); }

void DrawChestBarBack(Cr cr, double w, double h) {
    Source(cr, NAVY_DEEP, 0.92);
    PillPath(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    cairo_save(cr);
    PillPath(cr, 1, 1, w - 2, h - 2);
    cairo_clip(cr);
    Gradient::Linear(0, 0, 0, h * 0.6, {{0, {0, 0, 0}, 0.55}, {1, {0, 0, 0}, 0}}).Use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    Gradient::Linear(0, 0, 0, h, {{0, Hex(0x8D9CFF), 0.2}, {1, Hex(0x8D9CFF), 0.55}}).Use(cr);
    cairo_set_line_width(cr, 2.0);
    PillPath(cr, 2, 2, w - 4, h - 4);
    cairo_stroke(cr);
}

void DrawChestBarFill(Cr cr, double w, double h) {
    // Clears the 3 units that the rim in DrawChestBarBack takes up when both are drawn at the same
    // size, leaving a dark gap of 1.
    const double inset = 4;
    const double fw = w - 2 * inset;
    const double fh = h - 2 * inset;
    Gradient::Linear(0, inset, 0, h - inset, {{0, Hex(0xFFEB7A), 1}, {0.45, Hex(0xFFB524), 1}, {1, Hex(0xF07400), 1}})
        .Use(cr);
    PillPath(cr, inset, inset, fw, fh);
    cairo_fill(cr);
    cairo_save(cr);
    PillPath(cr, inset, inset, fw, fh);
    cairo_clip(cr);
    // Candy stripes give the bar a sense of motion when it slides.
    Source(cr, {1, 1, 1}, 0.13);
    // Each stripe is 10 wide and leans right by h over the height h, which is 45 degrees. The loop
    // starts left of the bar so that leaning stripes also cover its left end: with h = 40 the
    // first runs from -32 at the bottom to 8 at the top. The clip trims whatever falls outside the
    // pill.
    for (double x = -fh; x < w + fh; x += 22) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 10, h);
        cairo_line_to(cr, x + 10 + h, 0);
        cairo_line_to(cr, x + h, 0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    Gradient::Linear(0, inset, 0, h / 2, {{0, {1, 1, 1}, 0.6}, {1, {1, 1, 1}, 0.05}}).Use(cr);
    // The gloss stops 0.3 * fh short of each end to stay clear of the round caps.
    PillPath(cr, inset + fh * 0.3, inset + 1.5, fw - fh * 0.6, fh * 0.42);
    cairo_fill(cr);
    cairo_restore(cr);
    Source(cr, Hex(0x9A4300), 0.6);
    cairo_set_line_width(cr, 1.2);
    PillPath(cr, inset + 0.6, inset + 0.6, fw - 1.2, fh - 1.2);
    cairo_stroke(cr);
}

// The two bars are drawn twice, first as a shadow 2 units lower. The white ones run from m - 14 to
// m + 8, centred on m - 3, because the plate's raised face sits 2.5 above the middle with a lip of
// 5.
void DrawMenuButton(Cr cr, double size) {
    DrawRoundPlate(cr, size, Hex(0x4753B8), Hex(0x28307A), 5);
    const double m = size / 2;
    Source(cr, {0, 0, 0}, 0.25);
    RoundedRect(cr, m - 10, m - 12, 7, 22, 3);
    RoundedRect(cr, m + 3, m - 12, 7, 22, 3);
    cairo_fill(cr);
    Source(cr, {1, 1, 1}, 1.0);
    RoundedRect(cr, m - 10, m - 14, 7, 22, 3);
    RoundedRect(cr, m + 3, m - 14, 7, 22, 3);
    cairo_fill(cr);
}

void DrawBackground(Cr cr, double w, double h) {
    Gradient::Linear(0, 0, 0, h, {{0, Hex(0x232A74), 1}, {0.45, Hex(0x171C52), 1}, {1, Hex(0x0A0D2A), 1}}).Use(cr);
    cairo_paint(cr);
    // A soft violet light from above.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.1);
    // Widens the round glow to an ellipse with half-axes of 0.72 * w and 0.45 * w.
    cairo_scale(cr, 1.6, 1.0);
    FillGlow(cr, 0, 0, w * 0.45, Hex(0x7B5CFF), Hex(0x4B3CC0), 0.28, 2.5);
    cairo_restore(cr);
    // Faint tumbling block outlines, fewer towards the bottom.
    Random random(0xA27);
    for (int i = 0; i < 46; ++i) {
        const double x = random.Range(-10, w + 10);
        // The exponent above 1 pulls positions towards the top: a draw of 0.5 lands at about 0.41
        // * h.
        const double y = h * std::pow(random.Uniform(), 1.3);
        const double s = random.Range(10, 26);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, random.Range(-0.5, 0.5));
        // The second factor falls from 1 at the top to 0.4 at the bottom, so low outlines are
        // fainter as well as fewer.
        Source(cr, Hex(0xA9B4FF), random.Range(0.03, 0.07) * (1.0 - 0.6 * y / h));
        cairo_set_line_width(cr, 1.5);
        RoundedRect(cr, -s / 2, -s / 2, s, s, s * 0.22);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Tiny stars.
    for (int i = 0; i < 60; ++i) {
        const double x = random.Range(0, w);
        const double y = h * 0.7 * random.Uniform();
        Source(cr, {1, 1, 1}, random.Range(0.08, 0.3));
        Circle(cr, x, y, random.Range(0.5, 1.2));
        cairo_fill(cr);
    }
}

void DrawPanel(Cr cr, double w, double h) {
    Source(cr, {0, 0, 0}, 0.3);
    RoundedRect(cr, 2, 6, w - 4, h - 8, 34);
    cairo_fill(cr);
    Gradient::Linear(0, 0, 0, h, {{0, Hex(0x2B337E), 0.96}, {1, Hex(0x1A1F57), 0.96}}).Use(cr);
    RoundedRect(cr, 2, 2, w - 4, h - 8, 34);
    cairo_fill(cr);
    Gradient::Linear(0, 0, 0, h, {{0, Hex(0xA9B4FF), 0.6}, {0.5, Hex(0x7482E8), 0.25}, {1, Hex(0x5360C8), 0.4}})
        .Use(cr);
    cairo_set_line_width(cr, 3.0);
    RoundedRect(cr, 3.5, 3.5, w - 7, h - 11, 32.5);
    cairo_stroke(cr);
    Gradient::Linear(0, 6, 0, h * 0.35, {{0, {1, 1, 1}, 0.1}, {1, {1, 1, 1}, 0}}).Use(cr);
    RoundedRect(cr, 8, 8, w - 16, h * 0.3, 28);
    cairo_fill(cr);
}

// A dark base peeks out under a bright face, which makes the button look raised. With h = 80 the
// base covers 8 to 78 and the face 2 to 73, leaving 5 units of base in view. The closing outline
// follows the face and not the base.
void DrawButton(Cr cr, double w, double h) {
    const double lip = 7;
    const double r = (h - lip) / 2;
    Source(cr, Hex(0x0F5F24), 1.0);
    RoundedRect(cr, 2, lip + 1, w - 4, h - lip - 3, r);
    cairo_fill(cr);
    Gradient::Linear(0, 2, 0, h - lip, {{0, Hex(0x7CF08A), 1}, {0.5, Hex(0x3DCB55), 1}, {1, Hex(0x1F9E3A), 1}}).Use(cr);
    RoundedRect(cr, 2, 2, w - 4, h - lip - 2, r);
    cairo_fill(cr);
    Gradient::Linear(0, 4, 0, h * 0.45, {{0, {1, 1, 1}, 0.55}, {1, {1, 1, 1}, 0.05}}).Use(cr);
    RoundedRect(cr, 14, 6, w - 28, (h - lip) * 0.42, r * 0.7);
    cairo_fill(cr);
    Source(cr, Hex(0x0B4A1B), 0.5);
    cairo_set_line_width(cr, 1.5);
    RoundedRect(cr, 2.75, 2.75, w - 5.5, h - lip - 3.5, r);
    cairo_stroke(cr);
}

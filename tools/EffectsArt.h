// The line-clear effects (glow, coloured blooms, shards, dust, spark) and the praise words.
// Included by artgen.cpp inside its own namespace, after the colours and the drawing
// helpers they use.
#pragma once

// ---- Effects ------------------------------------------------------------------------

void DrawGlow(Cr cr, double size) { FillGlow(cr, size / 2, size / 2, size / 2, {1, 1, 1}, {1, 1, 1}, 1.0); }

// The outer tenth, under a twentieth opaque, is left out: fifteen blooms swell at once in a
// line clear, and that rim is a fifth of the pixels each one blends.
void DrawBloom(Cr cr, double size, Rgb c) {
    FillGlow(cr, size / 2, size / 2, size / 2, Lighten(c, 0.65), c, 1.0, 3.8, 0.9);
}

void DrawShard(Cr cr, double size) {
    // Greys, not colours: the shard is tinted at run time, and the greys become its facets.
    const double s = size / 24.0;
    auto facet = [&](std::initializer_list<std::pair<double, double>> points, double grey) {
        bool first = true;
        for (auto [x, y] : points) {
            if (first)
                cairo_move_to(cr, x * s, y * s);
            else
                cairo_line_to(cr, x * s, y * s);
            first = false;
        }
        cairo_close_path(cr);
        Source(cr, {grey, grey, grey}, 1.0);
        cairo_fill(cr);
    };
    facet({{3, 7}, {15, 2}, {12, 12}}, 1.0);
    facet({{15, 2}, {22, 14}, {12, 12}}, 0.82);
    facet({{3, 7}, {12, 12}, {8, 22}}, 0.9);
    facet({{12, 12}, {22, 14}, {8, 22}}, 0.65);
}

void DrawDust(Cr cr, double size) {
    Random random(0xD057);
    const double m = size / 2;
    // Overlapping lumps rather than one disc, so it reads as a cloud of dust.
    for (int i = 0; i < 9; ++i) {
        const double a = random.Range(0, 2 * PI);
        const double d = i == 0 ? 0.0 : random.Range(size * 0.1, size * 0.2);
        const double r = size * (i == 0 ? 0.34 : random.Range(0.18, 0.26));
        FillGlow(cr, m + std::cos(a) * d, m + std::sin(a) * d, std::min(r, m - d), {1, 1, 1}, {1, 1, 1}, 0.42, 3.0);
    }
}

void DrawSpark(Cr cr, double size) {
    const double m = size / 2;
    FillGlow(cr, m, m, m, {1, 1, 1}, {1, 1, 1}, 0.6, 5.0);
    Source(cr, {1, 1, 1}, 1.0);
    StarPath(cr, m, m, m - 1, m * 0.16);
    cairo_fill(cr);
}

// ---- Praise words -------------------------------------------------------------------

struct PraiseLook {
    std::string text;
    std::vector<Stop> fill;  // top to bottom
    Rgb outline;
    Rgb glow;
    int sparkles;
};

void DrawPraise(Cr cr, double w, double h, const PraiseLook& look) {
    const double outer = 12.0;  // the dark outline's full width
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);

    // Size the word to the box, letters a little condensed and leaning forward, and
    // never taller than a comfortable cap height so short words do not shout.
    const double slant = -0.16;
    const double squeeze = 0.9;
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, look.text.c_str(), &ext);
    const double inkW = ext.width * squeeze + std::abs(slant) * ext.height;
    const double room = w - 2 * outer - 10;
    const double scale = std::min({room / inkW, (h - 2 * outer - 6) / ext.height, 0.78});

    cairo_matrix_t font;
    cairo_matrix_init(&font, 100.0 * scale * squeeze, 0, slant * 100.0 * scale, 100.0 * scale, 0, 0);
    cairo_set_font_matrix(cr, &font);
    cairo_text_extents(cr, look.text.c_str(), &ext);
    const double x = (w - ext.width) / 2 - ext.x_bearing;
    const double y = (h - ext.height) / 2 - ext.y_bearing - 2;
    auto path = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + dx, y + dy);
        cairo_text_path(cr, look.text.c_str());
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // Warm glow behind the flashier words.
    if (look.sparkles > 0) {
        path(0, 0);
        for (int i = 0; i < 4; ++i) {
            Source(cr, look.glow, 0.07);
            cairo_set_line_width(cr, outer + 6 + 5 * i);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
    // Drop shadow, dark outline, light inner outline, gradient fill, gloss.
    path(0, 4);
    Source(cr, Darken(look.outline, 0.5), 0.6);
    cairo_set_line_width(cr, outer);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    path(0, 0);
    Source(cr, look.outline, 1.0);
    cairo_set_line_width(cr, outer);
    cairo_stroke(cr);
    path(0, 0);
    Source(cr, {1, 1, 1}, 0.95);
    cairo_set_line_width(cr, 4.0);
    cairo_stroke_preserve(cr);
    const double top = y + ext.y_bearing;
    const double bottom = top + ext.height;
    Gradient::Linear(0, top, 0, bottom, look.fill).Use(cr);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    Gradient::Linear(0, top, 0, top + ext.height * 0.5, {{0, {1, 1, 1}, 0.55}, {1, {1, 1, 1}, 0.0}}).Use(cr);
    cairo_rectangle(cr, 0, top, w, ext.height * 0.46);
    cairo_fill(cr);
    cairo_restore(cr);

    // Sparkles around the word, in fixed spots so every build matches.
    const std::array<std::array<double, 3>, 6> spots{
        {{0.1, 0.2, 14}, {0.9, 0.78, 13}, {0.8, 0.14, 10}, {0.2, 0.84, 9}, {0.52, 0.1, 8}, {0.62, 0.9, 7}}};
    for (int i = 0; i < std::min<int>(look.sparkles, static_cast<int>(spots.size())); ++i) {
        const auto& s = spots[static_cast<std::size_t>(i)];
        Sparkle(cr, w * s[0], h * s[1], s[2]);
    }
}

std::vector<PraiseLook> PraiseLooks() {
    // From cool and calm to hot and flashy as the combo grows.
    return {
        {"GOOD!", {{0, Hex(0xD8FBFF), 1}, {0.5, Hex(0x5FD8FF), 1}, {1, Hex(0x2287F0), 1}}, Hex(0x0C2466), {}, 0},
        {"GREAT!", {{0, Hex(0xF0FFB0), 1}, {0.5, Hex(0x8FE84A), 1}, {1, Hex(0x2FAE3A), 1}}, Hex(0x0C431B), {}, 0},
        {"AWESOME!",
         {{0, Hex(0xFFFBD0), 1}, {0.5, Hex(0xFFE04A), 1}, {1, Hex(0xFFA81A), 1}},
         Hex(0x6A3400),
         Hex(0xFFD54A),
         2},
        {"EXCELLENT!",
         {{0, Hex(0xFFF0B0), 1}, {0.5, Hex(0xFFA53A), 1}, {1, Hex(0xFF5A14), 1}},
         Hex(0x5E1800),
         Hex(0xFF9A3A),
         3},
        {"PERFECT!",
         {{0, Hex(0xFFE2EC), 1}, {0.5, Hex(0xFF6A8E), 1}, {1, Hex(0xE8174F), 1}},
         Hex(0x4E0622),
         Hex(0xFF5C8A),
         4},
        {"AMAZING!",
         {{0, Hex(0xFFF7B0), 1}, {0.35, Hex(0xFFB524), 1}, {0.7, Hex(0xFF4F7A), 1}, {1, Hex(0xB73DF2), 1}},
         Hex(0x32084F),
         Hex(0xFF6AD5),
         6},
    };
}

// What the art generators share: colours as cairo takes them, and the few paths every sheet
// draws (rounded rectangles, colour sources). Each generator is a program of its own that
// includes this once.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace paint {

using Cr = cairo_t*;

constexpr double PI = std::numbers::pi;

struct Rgb {
    double r, g, b;
};

constexpr Rgb Hex(std::uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

inline void Source(Cr cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

inline void RoundedRect(Cr cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2.0, h / 2.0});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

// Draws every placed sprite (anything with `sprite->w`, `sprite->h`, `sprite->draw(cr)`, `x`
// and `y`), each clipped to its own place, on a sheet of width x height and writes it as a
// PNG. Throws with the sheet's name when cairo or the file fails.
template <class Placed>
void PaintSheet(const std::string& name, int width, int height, const std::vector<Placed>& placed,
                const std::filesystem::path& png) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_BEST);
    for (const Placed& p : placed) {
        cairo_save(cr.get());
        cairo_translate(cr.get(), p.x, p.y);
        cairo_rectangle(cr.get(), 0, 0, p.sprite->w, p.sprite->h);
        cairo_clip(cr.get());  // also empties the path, so each sprite starts with none
        p.sprite->draw(cr.get());
        cairo_restore(cr.get());
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(name + ": " + cairo_status_to_string(cairo_status(cr.get())));
    }
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), png.string().c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("could not write " + png.string());
    }
}

}  // namespace paint

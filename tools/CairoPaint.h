// What the art generators share: colours as cairo takes them, and the few paths every sheet
// draws (rounded rectangles, colour sources). Each generator is a program of its own that
// includes this once.
#pragma once

#include <cairo.h>
// libjpeg wants FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// A picture with nothing that shows through (a full-screen backdrop) goes out as a JPEG: it
// decodes several times faster than a PNG, which is what the first frame waits for. Fine
// quality and full-resolution colour, so gradients and gem edges stay clean.
inline void WriteJpeg(cairo_surface_t* surface, const std::filesystem::path& file) {
    constexpr int kQuality = 94;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    std::unique_ptr<FILE, decltype(&std::fclose)> out(std::fopen(file.string().c_str(), "wb"), std::fclose);
    if (!out) {
        throw std::runtime_error("could not write " + file.string());
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // exits on failure: fine for a generator
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;  // cairo's ARGB32, little-endian
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(pixels + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

// Draws every placed sprite (anything with `sprite->w`, `sprite->h`, `sprite->draw(cr)`, `x`
// and `y`), each clipped to its own place, on a sheet of width x height and writes it as a
// PNG, or as a JPEG when the file's name ends in .jpg (for sheets with nothing that shows
// through). Throws with the sheet's name when cairo or the file fails.
template <class Placed>
void PaintSheet(const std::string& name, int width, int height, const std::vector<Placed>& placed,
                const std::filesystem::path& file) {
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
    if (file.extension() == ".jpg") {
        WriteJpeg(surface.get(), file);
    } else if (cairo_surface_write_to_png(surface.get(), file.string().c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("could not write " + file.string());
    }
}

}  // namespace paint

// What the art generators share about sheets: a sprite to draw, a sheet of them, packing
// them tightly and writing the sheet's picture and atlas (content/sprites/NAME.png + NAME.json).
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "CairoPaint.h"

namespace paint {

// Empty pixels kept between sprites, so a sprite drawn scaled never samples its neighbour.
constexpr int GAP = 2;
// The largest texture side every phone takes.
constexpr int MAX_SHEET_SIDE = 2048;

// Pixels at each side that the game keeps unstretched when it draws the sprite sliced.
struct Border {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct SpriteDef {
    std::string name;
    int w;
    int h;
    std::function<void(Cr)> draw;
    int pixelsPerUnit = 0;  // 0: the sheet's own
    Border border = {};
};

struct SheetDef {
    std::string name;
    int maxWidth;  // the widest the sheet may grow; 0: MAX_SHEET_SIDE
    std::vector<SpriteDef> sprites;
    int pixelsPerUnit = 128;
    bool opaque = false;  // nothing shows through anywhere: written as a JPEG
};

inline std::string TextureFileName(const SheetDef& sheet) { return sheet.name + (sheet.opaque ? ".jpg" : ".png"); }

inline SpriteDef Square(const std::string& name, int size, const std::function<void(Cr, double)>& draw) {
    return {name, size, size, [=](Cr cr) { draw(cr, size); }};
}

inline SpriteDef Box(const std::string& name, int w, int h, const std::function<void(Cr, double, double)>& draw) {
    return {name, w, h, [=](Cr cr) { draw(cr, w, h); }};
}

// A drawing `fullWidth` wide whose columns between its two ends are all alike, painted as
// its two ends side by side on a strip `w` wide: each half of the strip shows one end, and
// where they meet shows such columns.
inline std::function<void(Cr, double, double)> EndsSideBySide(int fullWidth, int w,
                                                              const std::function<void(Cr, double, double)>& draw) {
    return [=](Cr cr, double, double h) {
        for (const bool right : {false, true}) {
            cairo_save(cr);
            cairo_rectangle(cr, right ? w / 2 : 0, 0, w / 2, h);
            cairo_clip(cr);
            cairo_translate(cr, right ? w - fullWidth : 0, 0);
            draw(cr, fullWidth, h);
            cairo_restore(cr);
        }
    };
}

// Such a drawing as a sprite the game draws sliced: its ends, `end` pixels each, and a
// sliver of the alike columns between them, which stretches to any width.
inline SpriteDef SlicedEnds(const std::string& name, int fullWidth, int h, int end,
                            const std::function<void(Cr, double, double)>& draw) {
    constexpr int kSliver = 4;
    const int w = 2 * end + kSliver;
    SpriteDef sprite = Box(name, w, h, EndsSideBySide(fullWidth, w, draw));
    sprite.border = {end, 0, end, 0};
    return sprite;
}

// Soft art (glows, rays, light) looks the same stored at half its size and drawn at twice
// that, so it keeps a quarter of the pixels: the same drawing, painted at half scale, at
// 64 pixels to a world unit.
inline SpriteDef HalfSize(const SpriteDef& full) {
    return {full.name, full.w / 2, full.h / 2,
            [draw = full.draw](Cr cr) {
                cairo_scale(cr, 0.5, 0.5);
                draw(cr);
            },
            64};
}

struct Placed {
    const SpriteDef* sprite;
    int x;
    int y;
};

struct Packing {
    std::vector<Placed> placed;  // in the sheet's own order, which the game may index by
    int width = 0;
    int height = 0;
};

namespace detail {

// One stretch of the skyline: the sheet is filled up to y from x to x + w.
struct Span {
    int x;
    int y;
    int w;
};

// Lays the sprites, in the given order, on a sheet `width` wide, each where its top edge
// ends lowest (the leftmost such place on a tie). Every sprite keeps its gutter to the right
// and below; the sheet itself ends at the outermost sprite's edge. False when a sprite is
// wider than the sheet.
inline bool PackInWidth(const std::vector<SpriteDef>& sprites, const std::vector<std::size_t>& order, int width,
                        Packing& out) {
    const int room = width + GAP;
    std::vector<Span> sky{{0, 0, room}};
    out.placed.assign(sprites.size(), {});
    out.width = 0;
    out.height = 0;
    for (const std::size_t i : order) {
        const SpriteDef& s = sprites[i];
        const int w = s.w + GAP;
        std::size_t best = sky.size();
        int bestY = INT_MAX;
        for (std::size_t j = 0; j < sky.size() && sky[j].x + w <= room; ++j) {
            int top = 0;
            for (std::size_t k = j; k < sky.size() && sky[k].x < sky[j].x + w; ++k)
                top = std::max(top, sky[k].y);
            if (top < bestY) {
                bestY = top;
                best = j;
            }
        }
        if (best == sky.size())
            return false;
        const int x = sky[best].x;
        out.placed[i] = {&s, x, bestY};
        out.width = std::max(out.width, x + s.w);
        out.height = std::max(out.height, bestY + s.h);

        // The new sprite's top replaces the spans under it; a span it only partly covers keeps its rest.
        std::vector<Span> next(sky.begin(), sky.begin() + static_cast<std::ptrdiff_t>(best));
        next.push_back({x, bestY + s.h + GAP, w});
        for (std::size_t k = best; k < sky.size(); ++k) {
            const int end = sky[k].x + sky[k].w;
            if (end > x + w)
                next.push_back({std::max(sky[k].x, x + w), sky[k].y, end - std::max(sky[k].x, x + w)});
        }
        sky.clear();
        for (const Span& span : next) {
            if (!sky.empty() && sky.back().y == span.y)
                sky.back().w += span.w;
            else
                sky.push_back(span);
        }
    }
    return true;
}

}  // namespace detail

// Packs the sheet's sprites, tallest (then widest) first, trying every sheet width the
// sprites allow and keeping the one with the fewest pixels.
inline Packing Pack(const SheetDef& sheet) {
    std::vector<std::size_t> order(sheet.sprites.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const SpriteDef& sa = sheet.sprites[a];
        const SpriteDef& sb = sheet.sprites[b];
        return sa.h != sb.h ? sa.h > sb.h : sa.w > sb.w;
    });
    int widest = 0;
    int rowOfAll = 0;
    for (const SpriteDef& s : sheet.sprites) {
        widest = std::max(widest, s.w);
        rowOfAll += s.w + GAP;
    }
    const int last = std::min({rowOfAll, sheet.maxWidth > 0 ? sheet.maxWidth : MAX_SHEET_SIDE, MAX_SHEET_SIDE});
    Packing best;
    long long bestArea = LLONG_MAX;
    Packing trial;
    for (int width = widest; width <= last; ++width) {
        if (!detail::PackInWidth(sheet.sprites, order, width, trial) || trial.height > MAX_SHEET_SIDE)
            continue;
        const long long area = static_cast<long long>(trial.width) * trial.height;
        if (area < bestArea || (area == bestArea && trial.width + trial.height < best.width + best.height)) {
            bestArea = area;
            best = trial;
        }
    }
    if (best.placed.empty() && !sheet.sprites.empty())
        throw std::runtime_error(sheet.name + ": the sprites do not fit on one sheet");
    return best;
}

inline std::string AtlasText(const SheetDef& sheet, const Packing& packing) {
    std::string text = "{\n  \"texture\": \"" + TextureFileName(sheet) +
                       "\",\n  \"pixelsPerUnit\": " + std::to_string(sheet.pixelsPerUnit) + ",\n  \"sprites\": [\n";
    for (std::size_t i = 0; i < packing.placed.size(); ++i) {
        const Placed& p = packing.placed[i];
        nlohmann::ordered_json entry{{"name", p.sprite->name}, {"x", p.x},      {"y", p.y},     {"w", p.sprite->w},
                                     {"h", p.sprite->h},       {"pivotX", 0.5}, {"pivotY", 0.5}};
        if (p.sprite->pixelsPerUnit > 0 && p.sprite->pixelsPerUnit != sheet.pixelsPerUnit)
            entry["pixelsPerUnit"] = p.sprite->pixelsPerUnit;
        if (const Border& b = p.sprite->border; !b.empty())
            entry["border"] = {{"left", b.left}, {"top", b.top}, {"right", b.right}, {"bottom", b.bottom}};
        text += "    " + entry.dump() + (i + 1 < packing.placed.size() ? ",\n" : "\n");
    }
    return text + "  ]\n}\n";
}

// Writes NAME.png (NAME.jpg for an opaque sheet) and NAME.json into dir and says so on the standard output.
inline void WriteSheet(const SheetDef& sheet, const std::filesystem::path& dir, const std::string& tool) {
    const Packing packing = Pack(sheet);
    const std::filesystem::path picture = dir / TextureFileName(sheet);
    PaintSheet(sheet.name, packing.width, packing.height, packing.placed, picture);
    const std::filesystem::path atlas = dir / (sheet.name + ".json");
    std::ofstream out(atlas, std::ios::binary | std::ios::trunc);
    out << AtlasText(sheet, packing);
    out.close();
    if (!out)
        throw std::runtime_error("could not write " + atlas.string());
    std::cout << tool << ": wrote " << picture.string() << " (" << packing.width << " x " << packing.height << ", "
              << packing.placed.size() << " sprites) and " << atlas.filename().string() << "\n";
}

}  // namespace paint

// What a software frame must paint again over its cached layer. The output keeps the last
// frame's pixels (the window surface SDL's software renderer draws into, or a surface of its
// own), so a frame that copies the same layer need not copy all of it: only where the last
// frame drew over it or this one draws. A command is unchanged when the last frame drew the
// same one in the same order among the others (the leading ones in step, the rest counted
// from the end: a burst that loses particles shifts what comes after it). The changed ones
// are drawn; of the unchanged ones, only those that reach the area being painted again, and
// then the whole box of each goes into that area, until no other unchanged one reaches it.
// Every command drawn lands on pixels copied back from the layer, and every pixel left alone
// still shows what this frame would draw there, so the frame is pixel for pixel the one a
// full paint gives.
//
// The area is kept in bands of rows, each a few spans: a burst of particles is hundreds of
// small boxes, copied back as a few dozen rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlDrawCommand.h"

namespace engine {

class SdlDamage {
public:
    static constexpr int kBandRows = 16;
    // Spans of a band closer than this are copied back as one.
    static constexpr int kJoinGap = 16;
    // Past this share of the clip box the frame is painted whole: copying back that much
    // costs about what a whole copy does (a copy goes by rows more than by pixels).
    static constexpr int kMostPercent = 70;

    // The output no longer shows the last frame painted (a new surface, a redraw asked for,
    // a frame with no layer beneath).
    void Forget() {
        known_ = false;
        hasPlan_ = false;
        change_ = {};
    }
    // The layer stamped `from` became the one stamped `to`, the two alike outside `area`: a
    // top over an unchanged base came, went or changed. An output that showed the first
    // shows the second once that area is painted again, so the next frame is still planned.
    void LayerChanged(std::uint64_t from, std::uint64_t to, const PixelBox& area) { change_ = {from, to, area, true}; }
    // For a frame that copies the layer stamped `stamp` and draws the list from `first`:
    // true when it may paint only part of the output, with boxes() to copy the layer back
    // into and Draws(i) telling which commands to draw; false when it paints all of it.
    bool Plan(const DrawList& list, std::size_t first, std::uint64_t stamp, const PixelBox& clip, int width,
              int height);
    const std::vector<PixelBox>& boxes() const { return boxes_; }
    bool Draws(std::size_t index) const { return index < draws_.size() && draws_[index] != 0; }
    // The output now shows the layer stamped `stamp` with the list drawn over it from `first`:
    // the list planned for, if this frame was planned.
    void Painted(const DrawList& list, std::size_t first, std::uint64_t stamp, const PixelBox& clip, int width,
                 int height);

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Span {
        int from = 0, to = 0;  // columns [from, to)
    };
    // Pairs the list's commands from `first` with the last frame's that are the same: in the
    // same order, each drawing what it drew.
    void Match(const DrawList& list, std::size_t first);
    void Clear(int height);
    // The first and last band the box lies across (none for an empty box).
    std::pair<int, int> BandsOf(const PixelBox& box) const;
    void Add(const PixelBox& box);
    bool Reaches(const PixelBox& box) const;
    // The area as rectangles inside the clip box; false when it is most of the clip box.
    bool MakeBoxes(const PixelBox& clip);

    struct Change {
        std::uint64_t from = 0, to = 0;
        PixelBox area;
        bool pending = false;
    };
    // Whether an output that showed the layer stamped stamp_ can show the one stamped `stamp`
    // by painting again only part of it (the change's area, if any, goes into the plan).
    bool Follows(std::uint64_t stamp, std::size_t first) const;

    bool known_ = false;
    std::uint64_t stamp_ = 0;
    std::size_t first_ = 0;
    PixelBox clip_;
    int width_ = 0, height_ = 0;
    DrawList drawn_;                 // the last frame's commands from first_ on
    std::vector<PixelBox> reaches_;  // and the pixels each could touch
    std::vector<PixelBox> planned_;  // the same for this frame's commands, once planned
    bool hasPlan_ = false;
    Change change_;                     // of the layer, since the frame painted last
    std::vector<std::size_t> partner_;  // of each command from first_ on, its last-frame self
    std::vector<std::uint8_t> kept_;    // of each last-frame command, whether it has a partner
    std::vector<std::vector<Span>> bands_;
    std::vector<PixelBox> boxes_;
    std::vector<std::size_t> open_, next_;  // MakeBoxes' boxes still growing downwards
    std::vector<std::uint8_t> draws_;
};

}  // namespace engine

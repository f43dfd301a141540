#include "engine/backend/sdl/SdlDamage.h"

#include <algorithm>

#include "engine/backend/sdl/SdlLayer.h"

namespace engine {

namespace {
long long Area(const PixelBox& box) { return static_cast<long long>(box.w) * static_cast<long long>(box.h); }
}  // namespace

bool SdlDamage::Follows(std::uint64_t stamp, std::size_t first) const {
    if (stamp == stamp_) {
        return first == first_;
    }
    return change_.pending && change_.from == stamp_ && change_.to == stamp;
}

bool SdlDamage::Plan(const DrawList& list, std::size_t first, std::uint64_t stamp, const PixelBox& clip, int width,
                     int height) {
    if (!known_ || !Follows(stamp, first) || !(clip == clip_) || width != width_ || height != height_ ||
        list.size() < first) {
        return false;
    }
    // Commands the last frame drew over its layer that this one's holds, or the other way
    // round, pair with nothing: they are painted again where they reach.
    Match(list, first);
    Clear(height);
    if (stamp != stamp_) {
        Add(change_.area);  // where the layers differ
    }
    for (std::size_t j = 0; j < drawn_.size(); ++j) {
        if (kept_[j] == 0) {
            Add(reaches_[j]);  // what the last frame drew that this one does not
        }
    }
    draws_.assign(list.size(), 0);
    planned_.resize(list.size() - first);
    for (std::size_t i = first; i < list.size(); ++i) {
        const std::size_t partner = partner_[i - first];
        // An unchanged command reaches where its last-frame self did.
        planned_[i - first] = partner != kNone ? reaches_[partner] : SdlLayer::ReachOf(list, i, i + 1, width, height);
        if (partner == kNone) {
            Add(planned_[i - first]);
            draws_[i] = 1;
        }
    }
    hasPlan_ = true;
    // An unchanged command over the area is drawn again, and all it covers with it.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = first; i < list.size(); ++i) {
            if (draws_[i] != 0) {
                continue;
            }
            const PixelBox& reach = planned_[i - first];
            if (Reaches(reach)) {
                draws_[i] = 1;
                Add(reach);
                grew = true;
            }
        }
    }
    return MakeBoxes(clip);
}

void SdlDamage::Match(const DrawList& list, std::size_t first) {
    const std::size_t now = list.size() - first;
    const std::size_t before = drawn_.size();
    partner_.assign(now, kNone);
    kept_.assign(before, 0);
    const auto pair = [&](std::size_t i, std::size_t j) {
        if (!list[first + i].SameAs(drawn_[j])) {
            return false;
        }
        partner_[i] = j;
        kept_[j] = 1;
        return true;
    };
    // The leading ones in step; after them, the rest counted from the end, each on its own:
    // a burst that loses particles shifts what follows it, the interface above it stays.
    std::size_t lead = 0;
    while (lead < now && lead < before && pair(lead, lead)) {
        ++lead;
    }
    for (std::size_t k = 1; k <= std::min(now, before) - lead; ++k) {
        pair(now - k, before - k);
    }
}

void SdlDamage::Painted(const DrawList& list, std::size_t first, std::uint64_t stamp, const PixelBox& clip, int width,
                        int height) {
    const bool planned = hasPlan_;
    hasPlan_ = false;
    change_ = {};
    known_ = list.size() >= first;
    stamp_ = stamp;
    first_ = first;
    clip_ = clip;
    width_ = width;
    height_ = height;
    if (!known_) {
        return;
    }
    drawn_.assign(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
    if (planned && planned_.size() == drawn_.size()) {
        reaches_.swap(planned_);  // worked out while planning this very frame
        return;
    }
    reaches_.resize(drawn_.size());
    for (std::size_t i = first; i < list.size(); ++i) {
        reaches_[i - first] = SdlLayer::ReachOf(list, i, i + 1, width, height);
    }
}

void SdlDamage::Clear(int height) {
    bands_.resize(static_cast<std::size_t>(std::max(0, (height + kBandRows - 1) / kBandRows)));
    for (std::vector<Span>& band : bands_) {
        band.clear();
    }
}

std::pair<int, int> SdlDamage::BandsOf(const PixelBox& box) const {
    if (Empty(box) || bands_.empty()) {
        return {0, -1};
    }
    const auto last = static_cast<int>(bands_.size()) - 1;
    return {std::clamp(box.y / kBandRows, 0, last), std::clamp((box.y + box.h - 1) / kBandRows, 0, last)};
}

void SdlDamage::Add(const PixelBox& box) {
    const auto [top, bottom] = BandsOf(box);
    for (int b = top; b <= bottom; ++b) {
        std::vector<Span>& spans = bands_[static_cast<std::size_t>(b)];
        Span joined{box.x, box.x + box.w};
        // The spans are in order and apart by more than the gap: the new one takes in its
        // neighbours within the gap.
        auto from =
            std::find_if(spans.begin(), spans.end(), [&](const Span& s) { return s.to + kJoinGap >= joined.from; });
        auto to = from;
        while (to != spans.end() && to->from <= joined.to + kJoinGap) {
            joined.from = std::min(joined.from, to->from);
            joined.to = std::max(joined.to, to->to);
            ++to;
        }
        spans.insert(spans.erase(from, to), joined);
    }
}

bool SdlDamage::Reaches(const PixelBox& box) const {
    const auto [top, bottom] = BandsOf(box);
    for (int b = top; b <= bottom; ++b) {
        for (const Span& s : bands_[static_cast<std::size_t>(b)]) {
            if (s.from < box.x + box.w && s.to > box.x) {
                return true;
            }
        }
    }
    return false;
}

bool SdlDamage::MakeBoxes(const PixelBox& clip) {
    boxes_.clear();
    open_.clear();  // the boxes that reach down to the band at hand
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        const int y = static_cast<int>(b) * kBandRows;
        next_.clear();
        for (const Span& s : bands_[b]) {
            // A span right under an alike one of the band above lengthens that one's box.
            const auto match = std::find_if(open_.begin(), open_.end(), [&](std::size_t i) {
                return boxes_[i].x == s.from && boxes_[i].w == s.to - s.from;
            });
            if (match != open_.end()) {
                boxes_[*match].h += kBandRows;
                next_.push_back(*match);
            } else {
                boxes_.push_back({s.from, y, s.to - s.from, kBandRows});
                next_.push_back(boxes_.size() - 1);
            }
        }
        open_.swap(next_);
    }
    long long area = 0;
    std::erase_if(boxes_, [&](PixelBox& box) {
        box = Intersect(box, clip);
        area += Area(box);
        return Empty(box);
    });
    return area * 100 < Area(clip) * kMostPercent;
}

}  // namespace engine

/*
 * Strips link markup into plain text plus byte ranges, breaks that text into lines, and maps a
 * screen point back to the link under it. Measuring and hit testing share one line breaker and one
 * font size, so both see the same lines. Lines are recomputed on each call from the current text,
 * font and box. Link ranges index the stripped text, so a change to the text afterwards leaves
 * them pointing at other bytes.
 */
#include "engine/UIText.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/TextMetrics.h"
#include "engine/Transform.h"

namespace engine {

namespace {

constexpr std::string_view kOpenStart = "<link=";
constexpr std::string_view kClose = "</link>";

// One drawn line: the byte range of the text it shows.
struct Line {
    // Half-open range into the full text; an empty line has begin equal to end.
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Reads `<link="id">` or `<link=id>` at `at`; the identifier and the position after the tag.
bool ReadOpeningTag(std::string_view markup, std::size_t at, std::string& id, std::size_t& after) {
    // Near the end of the markup substr returns fewer characters, which compare unequal, so no
    // separate length check is needed.
    if (markup.substr(at, kOpenStart.size()) != kOpenStart) {
        return false;
    }
    std::size_t cursor = at + kOpenStart.size();
    const bool quoted = cursor < markup.size() && markup[cursor] == '"';
    if (quoted) {
        const std::size_t quote = markup.find('"', cursor + 1);
        if (quote == std::string_view::npos || quote + 1 >= markup.size() || markup[quote + 1] != '>') {
            return false;
        }
        id = std::string(markup.substr(cursor + 1, quote - cursor - 1));
        // Steps over the closing quote and the '>' that was just checked to follow it.
        after = quote + 2;
        return true;
    }
    const std::size_t close = markup.find('>', cursor);
    if (close == std::string_view::npos || close == cursor) {
        return false;
    }
    id = std::string(markup.substr(cursor, close - cursor));
    // The identifier is already written when this refuses the tag, so a caller may use it only
    // after a true result.
    if (id.find_first_of("<\" ") != std::string::npos) {
        return false;
    }
    after = close + 1;
    return true;
}

// Greedy word wrap at spaces inside the box width, and a new line at every '\n', as the
// drawn text breaks.
std::vector<Line> LayOut(const std::string& text, float pixelSize, bool bold, float wrapWidth) {
    std::vector<Line> lines;
    std::size_t paragraph = 0;
    // The bound includes text.size() so that empty text gives one empty line and a trailing
    // newline gives a last empty one: "a\n" yields the ranges [0,1) and [2,2).
    while (paragraph <= text.size()) {
        std::size_t paragraphEnd = text.find('\n', paragraph);
        if (paragraphEnd == std::string::npos) {
            paragraphEnd = text.size();
        }
        std::size_t lineBegin = paragraph;
        std::size_t lastFit = lineBegin;  // end of the words that fit so far
        std::size_t cursor = lineBegin;
        while (cursor < paragraphEnd) {
            std::size_t wordEnd = text.find(' ', cursor);
            if (wordEnd == std::string::npos || wordEnd > paragraphEnd) {
                wordEnd = paragraphEnd;
            }
            const std::string_view candidate(text.data() + lineBegin, wordEnd - lineBegin);
            // The lastFit test lets a first word wider than the box stand on its own line; without
            // it an empty line would be pushed and a character skipped. A wrap width of zero turns
            // wrapping off. If "aa bb" fits but "aa bb cc" does not, the line [0,5) is pushed and
            // the next starts at 6, with "cc" measured again from there.
            if (wrapWidth > 0.0F && lastFit > lineBegin && TextMetrics::Width(candidate, pixelSize, bold) > wrapWidth) {
                lines.push_back({lineBegin, lastFit});
                lineBegin = lastFit + 1;  // the breaking space is not drawn
                lastFit = lineBegin;
                cursor = lineBegin;
                continue;
            }
            lastFit = wordEnd;
            cursor = wordEnd + 1;
        }
        lines.push_back({lineBegin, paragraphEnd});
        paragraph = paragraphEnd + 1;
    }
    return lines;
}

// The byte of a line under an x offset from the line's left edge (npos when past either end).
std::size_t ByteAt(const std::string& text, const Line& line, float x, float pixelSize, bool bold) {
    if (x < 0.0F) {
        return std::string::npos;
    }
    for (std::size_t at = line.begin; at < line.end;) {
        std::size_t next = at + 1;
        // Takes in the UTF-8 continuation bytes, so a character of several bytes is measured whole
        // and a hit reports its first byte.
        while (next < line.end && (static_cast<unsigned char>(text[next]) & 0xC0U) == 0x80U) {
            ++next;
        }
        // Measures from the start of the line, which makes this the character's right edge and not
        // its own width. The first right edge beyond x marks the character hit.
        const float right =
            TextMetrics::Width(std::string_view(text.data() + line.begin, next - line.begin), pixelSize, bold);
        if (x < right) {
            return at;
        }
        at = next;
    }
    return std::string::npos;
}

// Font size in reference pixels after the label's vertical scale relative to the canvas: 40 at a
// relative scale of 0.5 gives 20. A canvas scale of zero makes the quotient infinite or NaN, and
// the unscaled font size is used then.
float LabelPixelSize(const UIText& label, const Canvas* host) {
    const float scaleY = host != nullptr ? label.transform().lossyScale().y / host->transform().lossyScale().y
                                         : label.transform().lossyScale().y;
    const float size = label.fontSize * std::fabs(scaleY);
    return std::isfinite(size) ? size : label.fontSize;
}

}  // namespace

Vector2 UIText::TextExtent() const {
    // Empty text has no extent, though the line breaker would report one empty line for it.
    if (text.empty() || fontSize <= 0.0F) {
        return {};
    }
    const float pixelSize = LabelPixelSize(*this, canvas());
    const std::vector<Line> lines = LayOut(text, pixelSize, bold, ReferenceSize().x);
    float widest = 0.0F;
    for (const Line& line : lines) {
        widest = std::max(widest, TextMetrics::Width(std::string_view(text.data() + line.begin, line.end - line.begin),
                                                     pixelSize, bold));
    }
    return {widest, TextMetrics::LineHeight(pixelSize, bold) * static_cast<float>(lines.size())};
}

void UIText::SetTextWithLinks(std::string_view markup) {
    links.clear();
    text.clear();
    // Bounds the work below, where an opening tag can search ahead to the end of the markup.
    if (markup.size() > kMaxMarkupLength) {
        text = std::string(markup);
        return;
    }
    std::size_t at = 0;
    while (at < markup.size()) {
        std::string id;
        std::size_t after = 0;
        if (markup[at] == '<' && ReadOpeningTag(markup, at, id, after)) {
            const std::size_t close = markup.find(kClose, after);
            const std::size_t nested = markup.find(kOpenStart, after);
            // With another opening tag before the closing one, the outer tag is refused and its
            // '<' copied as text. The scan goes on from the next byte, so the inner tag can still
            // become a link.
            if (close != std::string_view::npos && (nested == std::string_view::npos || nested > close)) {
                const std::size_t begin = text.size();
                text.append(markup.substr(after, close - after));
                // Offsets are taken before and after the append, so they count shown bytes only:
                // "go " followed by a link showing "here" gives [3,7).
                links.push_back({begin, text.size(), std::move(id)});
                at = close + kClose.size();
                continue;
            }
        }
        // Copying byte by byte keeps UTF-8 intact, since '<' cannot occur inside a longer
        // sequence.
        text.push_back(markup[at]);
        ++at;
    }
}

int UIText::FindIntersectingLink(Vector2 screen) const {
    const Canvas* host = canvas();
    if (links.empty() || text.empty() || host == nullptr || fontSize <= 0.0F) {
        return -1;
    }
    // Everything in reference pixels: the point, the box and the font at the label's scale.
    const Vector2 point = host->ScreenToReference(screen);
    const Vector2 center = ReferenceCenter();
    const Vector2 box = ReferenceSize();
    const float pixelSize = LabelPixelSize(*this, host);
    const std::vector<Line> lines = LayOut(text, pixelSize, bold, box.x);
    const float lineHeight = TextMetrics::LineHeight(pixelSize, bold);
    // The block of lines is centred on the box and y grows upward. Two lines of height 50 around a
    // centre at 100 have their top at 150; a point at y 90 is 60 below it and falls in row 1.
    const float top = center.y + lineHeight * static_cast<float>(lines.size()) * 0.5F;
    // Must come before the row is computed: it rules out division by zero and a negative value
    // converted to an unsigned type.
    if (lineHeight <= 0.0F || point.y > top) {
        return -1;
    }
    const auto row = static_cast<std::size_t>((top - point.y) / lineHeight);
    if (row >= lines.size()) {
        return -1;
    }
    const Line& line = lines[row];
    const float factor = AlignFactor(alignment);
    const float anchorX = center.x + (factor - 0.5F) * box.x;
    const float width =
        TextMetrics::Width(std::string_view(text.data() + line.begin, line.end - line.begin), pixelSize, bold);
    const std::size_t byte = ByteAt(text, line, point.x - (anchorX - factor * width), pixelSize, bold);
    if (byte == std::string::npos) {
        return -1;
    }
    // Where ranges set directly overlap, the earlier link wins.
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (byte >= links[i].begin && byte < links[i].end) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace engine

// Screen-space text, laid out in the element's box. Words of the text can be links: each
// link is a byte range of `text` with an identifier (a web address, say), read from
// <link="identifier">shown words</link> markup by SetTextWithLinks or set directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextLabel.h"
#include "engine/UIElement.h"

namespace engine {

struct TextLink {
    std::size_t begin = 0;  // byte range [begin, end) of the shown text
    std::size_t end = 0;
    std::string id;

    bool operator==(const TextLink&) const = default;
};

class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 40.0F;  // reference pixels
    bool bold = true;
    TextAlign alignment = TextAlign::Center;
    Color outlineColor = Color::Clear();
    std::vector<TextLink> links;

    // Markup longer than this is shown as it stands, without links.
    static constexpr std::size_t kMaxMarkupLength = 16 * 1024;

    // Shows the markup's words and keeps its links. A tag that does not read (no closing
    // tag, a link inside a link, no quotes) stays in the text as written.
    void SetTextWithLinks(std::string_view markup);
    // The index in `links` of the link drawn under a screen point (pixels, origin
    // bottom-left), or -1 when the point is on no link.
    int FindIntersectingLink(Vector2 screen) const;
    // Width of the widest line and height of all lines as the text breaks in its box, in
    // reference pixels: what a screen checks to know its text fits.
    Vector2 TextExtent() const;
};

}  // namespace engine

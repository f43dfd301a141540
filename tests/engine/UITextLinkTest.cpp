// Links in screen text: reading the markup, and which link lies under a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/TextMetrics.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::TextLink;
using engine::UIText;
using engine::Vector2;

// A link is its first byte, the byte past its last and its id. The offsets count bytes of the
// shown text, not of the markup and not characters.
struct MarkupCase {
    const char* markup;
    const char* shown;
    std::vector<TextLink> links;
};

TEST(UITextLinks, MarkupGivesShownTextAndLinkRanges) {
    // In the first case "Read our " takes 9 bytes and the link text 14, giving 9 to 23. In the
    // last, each accented letter takes two bytes, so the link starts at 6 and ends at 11. In the
    // nested case the outer opening tag stays as text, and its 10 bytes plus "out " put the inner
    // link at 14.
    const std::vector<MarkupCase> cases = {
        {"Read our <link=\"https://a.example/p\">privacy policy</link>.",
         "Read our privacy policy.",
         {{9, 23, "https://a.example/p"}}},
        {"<link=terms>Terms</link> and <link=\"b\">more</link>", "Terms and more", {{0, 5, "terms"}, {10, 14, "b"}}},
        {"no links at all", "no links at all", {}},
        // Tags that do not read stay as written.
        {"open <link=\"x\">never closed", "open <link=\"x\">never closed", {}},
        {"<link=\"x>broken</link>", "<link=\"x>broken</link>", {}},
        {"<link=\"a\">out <link=\"b\">in</link></link>", "<link=\"a\">out in</link>", {{14, 16, "b"}}},
        {"<link=>empty</link>", "<link=>empty</link>", {}},
        {"caf\xC3\xA9 <link=\"u\">\xC3\xA9t\xC3\xA9</link>", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9", {{6, 11, "u"}}},
    };
    for (const MarkupCase& c : cases) {
        // The label belongs to no scene or canvas, so reading markup must not depend on either.
        UIText label;
        label.SetTextWithLinks(c.markup);
        EXPECT_EQ(label.text, c.shown) << c.markup;
        EXPECT_EQ(label.links, c.links) << c.markup;
    }
}

TEST(UITextLinks, OversizedMarkupIsShownWithoutLinks) {
    UIText label;
    // The link at the front is well formed, so only the total length, which is over the limit, can
    // be why it is not read.
    const std::string markup = "<link=\"u\">x</link>" + std::string(UIText::kMaxMarkupLength, 'a');
    label.SetTextWithLinks(markup);
    EXPECT_EQ(label.text, markup);
    EXPECT_TRUE(label.links.empty());
}

// The label sits at the canvas middle, so its 600 x 200 box spans x 60 to 660 and y 540 to 740.
// Hit points are worked out with the same text metrics, font size and weight as the label has, not
// with fixed pixel positions.
class LinkHitTest : public ::testing::Test {
protected:
    LinkHitTest() {
        canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        label = scene.CreateGameObject("Label", &canvas->transform())->AddComponent<UIText>();
        label->size = {600, 200};
        label->fontSize = 30;
        label->bold = false;
    }

    // The screen point over the middle of the given bytes of a one-line centred label.
    Vector2 OverBytes(std::size_t begin, std::size_t end) const {
        // The line starts half its width left of 360, and the middle of the range is the average
        // of the widths up to its two ends. With a total of 100 and ends at 20 and 40, that is 360
        // - 50 + 30 = 340. The offsets must not split a character.
        const float total = engine::TextMetrics::Width(label->text, label->fontSize, label->bold);
        const float before = engine::TextMetrics::Width(label->text.substr(0, begin), label->fontSize, label->bold);
        const float upTo = engine::TextMetrics::Width(label->text.substr(0, end), label->fontSize, label->bold);
        const float x = 360.0F - total * 0.5F + (before + upTo) * 0.5F;
        return canvas->ReferenceToScreen({x, 640.0F});
    }

    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    engine::Canvas* canvas = nullptr;
    UIText* label = nullptr;
};

TEST_F(LinkHitTest, FindsTheLinkUnderThePointAndNothingBesideIt) {
    label->SetTextWithLinks("See <link=\"first\">one</link> or <link=\"second\">two</link> now");
    // The byte ranges below are counted in this string, so the test stops here if the shown text
    // differs.
    ASSERT_EQ(label->text, "See one or two now");
    // The result is an index into the label's links, in text order, or -1 when no link is there.
    EXPECT_EQ(label->FindIntersectingLink(OverBytes(4, 7)), 0);
    EXPECT_EQ(label->FindIntersectingLink(OverBytes(11, 14)), 1);
    EXPECT_EQ(label->FindIntersectingLink(OverBytes(0, 3)), -1);    // "See"
    EXPECT_EQ(label->FindIntersectingLink(OverBytes(15, 18)), -1);  // "now"
    // Beside the text, above and below its line.
    EXPECT_EQ(label->FindIntersectingLink(canvas->ReferenceToScreen({70, 640})), -1);
    // This point and the next are 60 from the line's middle but still inside the label's box.
    // Being in the box is not enough; the point has to be on the line.
    EXPECT_EQ(label->FindIntersectingLink(canvas->ReferenceToScreen({360, 700})), -1);
    EXPECT_EQ(label->FindIntersectingLink(canvas->ReferenceToScreen({360, 580})), -1);
}

TEST_F(LinkHitTest, WrappedLinesAreHitOnTheirOwnLine) {
    label->size = {200, 300};
    label->alignment = engine::TextAlign::Left;
    label->SetTextWithLinks("aaaa bbbb cccc dddd <link=\"end\">eeee</link>");
    const float lineHeight = engine::TextMetrics::LineHeight(label->fontSize, false);
    const float lineWidth = engine::TextMetrics::Width("aaaa bbbb", label->fontSize, false);
    // These two checks pin down the wrapping: two words fit in 200 and three do not. With other
    // metrics the lines would break elsewhere and the points below would mean nothing.
    ASSERT_LE(lineWidth, 200.0F);
    ASSERT_GT(engine::TextMetrics::Width("aaaa bbbb cccc", label->fontSize, false), 200.0F);
    // Three lines of two words at most; "eeee" starts the third one at the box's left edge.
    const float top = 640.0F + lineHeight * 1.5F;
    // The three lines are centred on 640, so their top is one and a half line heights above it,
    // and the middle of the third line is two and a half below that top. The box's left edge is
    // 360 - 100 = 260.
    const Vector2 onLink = canvas->ReferenceToScreen({260.0F + 10.0F, top - lineHeight * 2.5F});
    // Same x as the link but two lines higher, over "aaaa", so a search that ignored the line
    // would fail here.
    const Vector2 firstLine = canvas->ReferenceToScreen({260.0F + 10.0F, top - lineHeight * 0.5F});
    EXPECT_EQ(label->FindIntersectingLink(onLink), 0);
    EXPECT_EQ(label->FindIntersectingLink(firstLine), -1);
}

}  // namespace

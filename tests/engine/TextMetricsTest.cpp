// Measuring text keeps a few font sizes open; those no text was measured with between two
// looks are closed, and measure the same when opened again.
#include <gtest/gtest.h>

#include "engine/TextMetrics.h"

namespace {

TEST(TextMetricsTest, FontsNotMeasuredWithSinceTheLastLookAreClosedAndMeasureTheSameAgain) {
    engine::TextMetrics::CloseUnusedFonts();
    engine::TextMetrics::CloseUnusedFonts();
    ASSERT_EQ(engine::TextMetrics::openFontCount(), 0U);
    const float wide = engine::TextMetrics::Width("BEST 1234", 40.0F, true);
    engine::TextMetrics::Width("BEST 1234", 22.0F, true);
    engine::TextMetrics::LineHeight(30.0F, false);
    EXPECT_EQ(engine::TextMetrics::openFontCount(), 3U);

    engine::TextMetrics::CloseUnusedFonts();
    EXPECT_EQ(engine::TextMetrics::openFontCount(), 3U) << "each was measured with since the last look";
    EXPECT_EQ(engine::TextMetrics::Width("BEST 1234", 40.0F, true), wide);
    engine::TextMetrics::CloseUnusedFonts();
    EXPECT_EQ(engine::TextMetrics::openFontCount(), 1U) << "only the size measured with again stays";
    engine::TextMetrics::CloseUnusedFonts();
    EXPECT_EQ(engine::TextMetrics::openFontCount(), 0U);
    EXPECT_EQ(engine::TextMetrics::Width("BEST 1234", 40.0F, true), wide) << "opened again, the same width";
}

}  // namespace

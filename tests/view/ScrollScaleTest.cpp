#include "view/ScrollScale.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The figures of a bar of any 64-bit range fit an int, keep their order, and
// the end of the bar stands for the exact last top, however large the range.
TEST(ScrollScale, FitsAnyRangeAndKeepsTheEndTheEnd)
{
    struct Case {
        std::int64_t maximum;
        std::int64_t page;
        bool divided;
    };
    const Case cases[] = {
        {0, 1, false},
        {99, 24, false},
        {(std::int64_t{1} << 30) + 22, 24, false},
        {std::int64_t{1} << 31, 24, true},
        {std::int64_t{1} << 40, 50, true},
        {INT64_MAX - 1, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        CScrollScale scale;
        const std::int64_t lastStart = std::max<std::int64_t>(0, c.maximum - c.page + 1);
        const auto atEnd = scale.Fit({0, c.maximum, c.page, lastStart});
        EXPECT_LE(atEnd.maximum, CScrollScale::kBarLimit);
        EXPECT_EQ(atEnd.value, atEnd.maximum);
        EXPECT_EQ(scale.Position(atEnd.maximum), lastStart) << "the end of the bar is the end";
        EXPECT_GE(atEnd.page, 1);
        EXPECT_EQ(atEnd.page < c.page, c.divided);
        // A top just short of the end stays short of the bar's end, when the bar has room.
        const auto shortOf = scale.Fit({0, c.maximum, c.page, lastStart - 1});
        if (lastStart > 0 && atEnd.maximum > 0) {
            EXPECT_LT(shortOf.value, shortOf.maximum);
            EXPECT_LT(scale.Position(shortOf.value), lastStart);
        }
        // Values map to positions in order, from 0.
        EXPECT_EQ(scale.Position(0), 0);
        for (int v = 1; v < atEnd.maximum && v < 1000; v += 97)
            EXPECT_LT(scale.Position(v - 1), scale.Position(v));
    }
}

} // namespace

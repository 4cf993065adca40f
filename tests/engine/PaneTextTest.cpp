/*
 * Pins the exact strings shown for a file: sizes, grouped numbers and the three pane texts that
 * use both. The first two tests check the helpers alone; the third passes a mode, a top, a
 * selection, a size and a line count to MakePaneTexts and compares all three panes at once.
 */
#include "engine/PaneText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(PaneText, SizesTakeTheLargestUnitBelow1024WithOneDecimal)
{
    constexpr std::int64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    // The rounded value decides the unit: GiB - 1 bytes would read 1024.0 MiB, so it becomes 1.0
    // GiB.
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {KiB * 1023 + 972, "1023.9 KiB"},
        {KiB * 1023 + 973, "1.0 MiB"}, // 1023.95 KiB rounds up to the next unit
        {MiB * 32 / 10, "3.2 MiB"},
        {GiB - 1, "1.0 GiB"},
        {GiB * 5 / 2, "2.5 GiB"},
        {GiB * 4096, "4096.0 GiB"}, // no unit beyond GiB
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(PaneText, CountsAreGroupedInThrees)
{
    // The smallest 64-bit value has no positive counterpart, so grouping cannot simply negate its
    // argument; the last case holds that edge.
    const struct {
        std::int64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {48211, "48,211"},
        {123456789, "123,456,789"},
        {-1234, "-1,234"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupedNumber(c.n), c.text) << c.n;
}

// Each pane for each mode: the byte modes give the top's offset, the modes of
// lines its line; no selection leaves the second pane empty; lines not
// counted are left out, lines still counted carry a "+".
TEST(PaneText, ThePanesSayTheTopTheSelectionAndTheFile)
{
    constexpr std::int64_t MiB = 1 << 20;
    // Facts are given as mode, top offset, top line, selection, size, line count, and whether
    // counting still runs. The selection's end is exclusive: 0x1a30 to 0x1a3c is 12 bytes. A count
    // of -1 drops the lines from the file pane, while 0 is a real count and is shown.
    const struct {
        const char* what;
        PaneFacts facts;
        PaneTexts texts;
    } cases[] = {
        {"hex, counted",
         {DisplayMode::Hex, 0x1a2b, 7, {0x1a30, 0x1a3c}, MiB * 32 / 10, 48211, false},
         {"Offset 0x1a2b", "Sel 12 bytes at 0x1a30", "3.2 MiB, 48,211 lines, Hex"}},
        {"raw, not counted, no selection",
         {DisplayMode::Raw, 0, 1, {}, 100, -1, false},
         {"Offset 0x0", "", "100 B, Raw"}},
        {"text, a one-byte selection",
         {DisplayMode::Text, 4096, 1234, {0, 1}, 5000, 1300, false},
         {"Line 1,234", "Sel 1 byte at 0x0", "4.9 KiB, 1,300 lines, Text"}},
        {"wrap, still counted",
         {DisplayMode::Wrap, 10, 1, {}, MiB * 700, 25000, true},
         {"Line 1", "", "700.0 MiB, 25,000+ lines, Wrap"}},
        {"one line",
         {DisplayMode::Wrap, 0, 1, {2, 1002}, 1024, 1, false},
         {"Line 1", "Sel 1,000 bytes at 0x2", "1.0 KiB, 1 line, Wrap"}},
        {"an empty file", {DisplayMode::Wrap, 0, 1, {}, 0, 0, false}, {"Line 1", "", "0 B, 0 lines, Wrap"}},
        {"an empty range is no selection",
         {DisplayMode::Hex, 0xffffffffff, 1, {20, 20}, 0x10000000000, 0, false},
         {"Offset 0xffffffffff", "", "1024.0 GiB, 0 lines, Hex"}},
    };
    // The message joins the three panes with bars, so a failure shows which one differs.
    for (const auto& c : cases)
        EXPECT_EQ(MakePaneTexts(c.facts), c.texts)
            << c.what << ": " << MakePaneTexts(c.facts).top << " | " << MakePaneTexts(c.facts).selection << " | "
            << MakePaneTexts(c.facts).file;
}

} // namespace

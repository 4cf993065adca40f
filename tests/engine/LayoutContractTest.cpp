/*
 * Checks the layouts of the display modes listed at the end against one shared set of rules, on
 * random data and on fixed cases. The random test builds a layout from data, a setup and a
 * position, checks its rows and hits, moves the position and builds again from the result, so what
 * one step leaves behind is the next step's input. The rules speak of offsets and counted line
 * feeds rather than expected text, which lets the same tests serve each mode.
 */
#include "engine/LineStepping.h"
#include "support/LayoutGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// What every layout promises, whatever its mode: positions stay inside the
// data with the right line number, rows never reach past the data, stepping is
// reversible away from the ends, and hit tests name bytes of the row pointed at.
class LayoutContract : public ::testing::TestWithParam<DisplayMode> {
protected:
    // The line feed share, 0, 10, 20 or 30 percent, is drawn once for the whole string. With 20,
    // rolls 0 to 19 give a line feed, 20 to 24 a tab, and the rest a random byte.
    static std::string RandomData(std::mt19937& rng, int length)
    {
        std::string data(static_cast<size_t>(length), 'a');
        const int lineFeedPercent = std::uniform_int_distribution<int>(0, 3)(rng) * 10;
        for (auto& ch : data) {
            const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
            if (roll < lineFeedPercent)
                ch = '\n';
            else if (roll < lineFeedPercent + 5)
                ch = '\t';
            else
                ch = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            // A random byte can itself be a line feed; replacing it keeps data drawn with share 0
            // on a single line.
            if (lineFeedPercent == 0 && ch == '\n')
                ch = 'n';
        }
        return data;
    }

    static void ExpectConsistent(const std::string& data, const DisplayPosition& pos)
    {
        const auto* d = reinterpret_cast<const unsigned char*>(data.data());
        const auto n = static_cast<std::int64_t>(data.size());
        ASSERT_GE(pos.nOffset, 0);
        ASSERT_LE(pos.nOffset, n);
        ASSERT_EQ(pos.nLine, 1 + CountNewlines(d, n, 0, pos.nOffset));
        ASSERT_GE(pos.nShift, 0);
    }
};

TEST_P(LayoutContract, HoldsOnRandomDataAndMoves)
{
    // A fixed seed per mode makes a failure repeatable.
    std::mt19937 rng(4242u + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 40; ++round) {
        const std::string data = RandomData(rng, std::uniform_int_distribution<int>(0, 2500)(rng));
        const grid::LayoutSetup setup{
            GetParam(), std::uniform_int_distribution<int>(1, 60)(rng), std::uniform_int_distribution<int>(1, 12)(rng),
            std::uniform_int_distribution<int>(1, 12)(rng), std::uniform_int_distribution<int>(0, 1)(rng) == 1};
        DisplayPosition pos{std::uniform_int_distribution<int>(0, static_cast<int>(data.size()))(rng),
                            std::uniform_int_distribution<int>(0, 30)(rng), 1};
        // The build needs a line number that matches the offset, so the 1 set above is replaced by
        // the real count.
        pos.nLine = 1 + CountNewlines(reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<std::int64_t>(data.size()), 0, pos.nOffset);
        for (int step = 0; step < 25; ++step) {
            auto layout = grid::Build(data, setup, pos);
            ExpectConsistent(data, pos);
            ASSERT_EQ(layout->m_nRows, layout->m_nVisibleRows);

            const auto screen = grid::Render(*layout, setup.cols, setup.rows);
            // Row 0 is the header and holds no data.
            for (int r = 1; r < layout->m_nRows; ++r) {
                const auto& row = *layout->m_rows[static_cast<size_t>(r)];
                ASSERT_LE(std::int64_t{row.offset} + row.count, static_cast<std::int64_t>(data.size()));
                for (int c = 0; c < setup.cols; ++c) {
                    if (const auto hit = layout->HitTest(c, r)) {
                        // The range is half open: offset 20 with count 10 admits hits 20 to 29,
                        // and a row with count 0 admits none.
                        ASSERT_GE(*hit, row.offset);
                        ASSERT_LT(*hit, row.offset + row.count);
                    }
                }
            }

            // A normalised position stays where it is; in Raw and Hex a top
            // clamped to the last allowed one may lie inside a row until the
            // next build moves it to that row's start.
            DisplayPosition again = pos;
            layout->Move(again, 0);
            const bool byteMode = GetParam() == DisplayMode::Raw || GetParam() == DisplayMode::Hex;
            if (!(byteMode && pos.nOffset == layout->MaxTop())) {
                ASSERT_EQ(again, pos);
            }

            const int count = std::uniform_int_distribution<int>(-15, 15)(rng);
            DisplayPosition moved = pos;
            layout->Move(moved, count);
            ExpectConsistent(data, moved);
            // A move cut short at an end cannot be undone by the opposite count: 15 rows up from
            // the third data row stops at 0, and 15 down then lands further on.
            if (moved.nOffset > 0 && moved.nOffset < layout->MaxTop() && pos.nOffset < layout->MaxTop() && count != 0) {
                DisplayPosition back = moved;
                layout->Move(back, -count);
                if (back.nOffset > 0) {
                    ASSERT_EQ(back.nOffset, pos.nOffset) << "count " << count;
                }
            }

            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                layout->MoveToEnd(pos);
                break;
            case 1:
                // The index can lie far past short or empty data, and the position must still come
                // out consistent.
                layout->GoTo(pos, std::uniform_int_distribution<int>(0, 300)(rng));
                break;
            default:
                pos = moved;
                break;
            }
            ExpectConsistent(data, pos);
            pos.nShift = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                             ? std::uniform_int_distribution<int>(0, 100)(rng)
                             : pos.nShift;
        }
    }
}

TEST_P(LayoutContract, EmptyDataShowsOnlyTheHeaderAndEmptyRows)
{
    const std::string data;
    DisplayPosition pos;
    auto layout = grid::Build(data, {GetParam(), 40, 4}, pos);
    EXPECT_EQ(layout->m_nDataRows, 0);
    EXPECT_EQ(pos, (DisplayPosition{}));
    const auto screen = grid::Render(*layout, 40, 4);
    for (int r = 1; r < 4; ++r)
        EXPECT_TRUE(screen.AllPair(r, 0, 40, 4)) << r;
    for (int c = 0; c < 40; ++c)
        EXPECT_EQ(layout->HitTest(c, 0), std::nullopt);
    EXPECT_FALSE(layout->Move(pos, 1) && pos.nOffset != 0);
    EXPECT_EQ(pos.nOffset, 0);
}

TEST_P(LayoutContract, GoingToTheFirstIndexReachesTheStart)
{
    std::string data;
    for (int i = 0; i < 200; ++i)
        data += "row " + std::to_string(i) + "\n";
    DisplayPosition pos{700, 0, 1};
    pos.nLine = 1 + CountNewlines(reinterpret_cast<const unsigned char*>(data.data()),
                                  static_cast<std::int64_t>(data.size()), 0, 700);
    auto layout = grid::Build(data, {GetParam(), 40, 6}, pos);
    EXPECT_TRUE(layout->GoTo(pos, 0));
    EXPECT_EQ(pos.nOffset, 0);
    EXPECT_EQ(pos.nLine, 1);
}

std::string ModeName(DisplayMode mode)
{
    // Indexed by the enumerator's value, so the order must follow the enum, and a new mode needs a
    // name here as well as an entry in the list below.
    static const char* const names[] = {"", "Raw", "Hex", "Text", "Wrap"};
    return names[static_cast<int>(mode)];
}

INSTANTIATE_TEST_SUITE_P(Modes, LayoutContract,
                         ::testing::Values(DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap),
                         [](const auto& info) { return ModeName(info.param); });

} // namespace

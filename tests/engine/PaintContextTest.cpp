/*
 * Checks how text, gaps and colours reach a device context when rows are painted, and how the
 * number cells of those rows are formatted. Device calls go to a recorder, so a test sets pen,
 * cell size and clip on a CPaintContext, draws, then reads back both the recorded calls and the
 * context's own fields. Two tests paint through a whole layout, which gets its geometry first, is
 * then built from a position, and only then painted. The ColumnText tests need no device: they
 * write into plain character buffers and compare the cells.
 */
#include "engine/ColourTable.h"
#include "engine/ColumnText.h"
#include "engine/PaintContext.h"
#include "support/LayoutGrid.h"
#include "support/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kind = CRecordingDeviceContext::Kind;

TEST(PaintContext, DrawPieceAdvancesByWholeCellsUpToThePenLimit)
{
    CRecordingDeviceContext dc(7, 13);
    CPaintContext pc(dc);
    pc.charWidth = 8; // the pen steps by the cell, not by the measured extent
    pc.rowHeight = 13;
    pc.x = 16;
    pc.y = 26;
    const unsigned char text[] = "abc";
    pc.DrawPiece(text, 3);
    // Three cells of 8 take the pen from 16 to 40, while maxX follows the measured width of 7 and
    // ends at 16 + 21 = 37.
    EXPECT_EQ(pc.x, 40);
    EXPECT_EQ(pc.maxX, 16 + 21);
    EXPECT_EQ(pc.maxY, 26 + 13);
    ASSERT_EQ(dc.CallsOf(Kind::Text).size(), 1u);
    EXPECT_EQ(dc.CallsOf(Kind::Text)[0].text, "abc");

    pc.x = 9990;
    // 9990 + 3 * 8 would be 10014, so the pen stops at the limit instead.
    pc.DrawPiece(text, 3);
    EXPECT_EQ(pc.x, CPaintContext::kMaxPenX);
}

TEST(PaintContext, SelectColourTakesTheEntryOfTheColourSet)
{
    CRecordingDeviceContext dc;
    CPaintContext pc(dc);
    pc.SelectColour(ColourPair::Header);
    EXPECT_EQ(pc.colour, 0xC0FFFFu);
    // The set picks one half of a pair: Header is 0xC0FFFF in set 0 and 0xE5E5E5 in set 1.
    // Assigning the set changes nothing until the next SelectColour.
    pc.colourSet = 1;
    pc.SelectColour(ColourPair::Header);
    EXPECT_EQ(pc.colour, 0xE5E5E5u);
    pc.SelectColour(ColourPair::FirstHighlight);
    EXPECT_EQ(pc.colour, 0xCCCCCCu);
    pc.SelectColour(ColourPair::FirstHighlight + 1);
    EXPECT_EQ(pc.colour, 0xD8D8D8u);
    pc.SelectColour(ColourPair::Bookmark);
    EXPECT_EQ(pc.colour, 0xFFFFFFu);
    // The selected colour must reach the device as its background too, not just the field.
    EXPECT_EQ(dc.CallsOf(Kind::Background).back().colour, 0xFFFFFFu);
}

TEST(ColourTable, HoldsFourteenPairsOfColourAndGrey)
{
    // Each pair lies side by side, colour first and grey second, so an entry's index is pair * 2 +
    // set. Header is pair 3 and takes indexes 6 and 7.
    const std::array<Colour, 28> expected = {0xFFFFFFFF, 0xFFFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xC0FFFF,
                                             0xE5E5E5,   0xC0C0C0,   0xFFFFFF, 0xC0FFC0, 0xFFFFFF, 0xC0C0FF, 0xFFFFFF,
                                             0xFFC0C0,   0xFFFFFF,   0xFFFFC0, 0xFFFFFF, 0x0000FF, 0xCCCCCC, 0x00FF00,
                                             0xD8D8D8,   0xFF0000,   0xE5E5E5, 0xFFFF00, 0xF2F2F2, 0x40C8FF, 0xE0E0E0};
    EXPECT_EQ(ColourTable::Values(), expected);
    // Red is the lowest byte and blue the third, so a blue of 192 shows up as the leading 0xC0.
    EXPECT_EQ(MakeColour(255, 255, 192), 0xC0FFFFu);
}

TEST(PaintContext, FillGapFillsTheWholeRectangleOnlyWhenItMeetsTheClip)
{
    CRecordingDeviceContext dc;
    CPaintContext pc(dc);
    pc.clip = Rect{0, 0, 100, 50};
    pc.colour = 0x112233;
    pc.x = 10;
    pc.y = 10;
    // The arguments are the right and bottom edges, not a size; the pen supplies left and top.
    // With the pen at (10, 10), a right edge of 10 leaves nothing to fill.
    pc.FillGap(10, 20); // no width
    pc.FillGap(30, 10); // no height
    pc.y = 60;
    pc.FillGap(30, 70); // below the clip
    EXPECT_TRUE(dc.CallsOf(Kind::Fill).empty());
    pc.y = 40;
    pc.FillGap(200, 70);
    const auto fills = dc.CallsOf(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The gap runs past the clip's right edge of 100 and bottom of 50, yet is passed on uncut: the
    // clip only decides whether to fill.
    EXPECT_EQ(fills[0].rect, (Rect{10, 40, 200, 70}));
    EXPECT_EQ(fills[0].colour, 0x112233u);
}

// A column of more than 1024 cells is drawn whole; the header row fills the
// gap the pen limit leaves before the gutter.
TEST(PaintContext, WideColumnsAreDrawnWholeAndTheHeaderFillsGaps)
{
    const std::string data(3000, 'q');
    DisplayPosition pos;
    auto layout = grid::MakeLayout(DisplayMode::Text, data);
    layout->SetGeometry(1100, 2, 10, 16);
    layout->Build(pos);
    // Of the 1100 columns, 7 go to the line number and 1 to the gutter, which leaves 1092 for
    // text.
    ASSERT_EQ(layout->m_nRowWidth, 1092);

    CRecordingDeviceContext dc(10, 16);
    CPaintContext pc(dc);
    pc.clip = Rect{0, 0, 11000, 32};
    pc.charWidth = 10;
    pc.rowHeight = 16;
    pc.colour = grid::kWindowColour;
    layout->Paint(pc);

    const auto texts = dc.CallsOf(Kind::Text);
    // One single call has to carry all 1092 cells, starting after the 7 number cells at x = 70; a
    // row split into pieces would not set the flag.
    bool wholeRow = false;
    for (const auto& t : texts)
        wholeRow |= t.y == 16 && t.x == 70 && t.text == std::string(1092, 'q');
    EXPECT_TRUE(wholeRow);
    const auto fills = dc.CallsOf(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The pen stops at 10000, but the gutter starts at cell 1099, x = 10990, so the heading row
    // needs this one fill to close the space between.
    EXPECT_EQ(fills[0].rect, (Rect{10000, 0, 10990, 16}));
    EXPECT_EQ(fills[0].colour, ColourTable::Entry(ColourPair::Header, 0));
    EXPECT_EQ(pc.maxY, 32);
}

TEST(PaintContext, EmptyRowsDrawBlanksToTheClipEdge)
{
    const std::string data;
    DisplayPosition pos;
    auto layout = grid::MakeLayout(DisplayMode::Wrap, data);
    layout->SetGeometry(10, 2, 10, 16);
    layout->Build(pos);
    CRecordingDeviceContext dc(10, 16);
    CPaintContext pc(dc);
    pc.clip = Rect{0, 0, 95, 32};
    pc.charWidth = 10;
    pc.rowHeight = 16;
    layout->Paint(pc);
    const auto texts = dc.CallsOf(Kind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().y, 16);
    // Nine cells of 10 units reach only 90, so it takes a tenth blank to cover a clip that ends at
    // 95.
    EXPECT_EQ(texts.back().text, std::string(10, ' '));
    EXPECT_EQ(texts.back().background, ColourTable::Entry(ColourPair::Gutter, 0));
    EXPECT_EQ(pc.spaces.size(), 10u);
}

// Every number up to the largest is written whole with its blank; seven cells
// at the least.
TEST(ColumnText, NumberColumnWidthHoldsTheLargestNumberAndItsBlank)
{
    struct Case {
        int base;
        std::int64_t largest;
        int width;
    };
    const Case cases[] = {
        {16, -1, 7},         {16, 0, 7},          {16, 0xFFFFFF, 7},    {16, 0x1000000, 8},
        {16, 0xFFFFFFF, 8},  {16, 0x10000000, 9}, {16, 0x7FFFFFFF, 9},  {16, 0xFFFFFFFFF, 10},
        {16, INT64_MAX, 17}, {10, 0, 7},          {10, 999'999, 7},     {10, 1'000'000, 8},
        {10, 9'999'999, 8},  {10, 10'000'000, 9}, {10, 0x7FFFFFFF, 11}, {10, 99'999'999'999, 12},
        {10, INT64_MAX, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnText::NumberColumnWidth(c.base, c.largest), c.width) << c.base << " " << c.largest;
        // The largest number written into a column of that width keeps its
        // blank; one cell fewer would cut it.
        std::vector<unsigned char> cells(static_cast<size_t>(c.width) + 1, '.');
        // The column is blanked and one '.' is left behind it as a sentinel, so a write past the
        // width shows up.
        std::fill_n(cells.begin(), c.width, ' ');
        // A largest of -1 is written as 0; in base 16 a negative value would print as sixteen
        // digits and fill the column.
        ColumnText::PutNumber(cells.data(), c.width, c.base, std::max<std::int64_t>(c.largest, 0));
        EXPECT_EQ(cells[static_cast<size_t>(c.width) - 1], ' ') << c.base << " " << c.largest;
        EXPECT_EQ(cells[static_cast<size_t>(c.width)], '.');
        // In a column wider than the minimum the digits must reach the cell before the blank,
        // which proves that no cell is wasted. At seven cells a short number such as "00000 " ends
        // earlier.
        if (c.width > ColumnText::kNarrowestNumberColumn) {
            EXPECT_NE(cells[static_cast<size_t>(c.width) - 2], ' ') << c.base << " " << c.largest;
        }
    }
}

// A heading ends before the column's last cell, whatever the width.
TEST(ColumnText, PutHeadingEndsBeforeTheLastCell)
{
    for (const int width : {7, 8, 12}) {
        std::string cells(static_cast<size_t>(width), ' ');
        ColumnText::PutHeading(reinterpret_cast<unsigned char*>(cells.data()), width, "col=", 4);
        // Four heading characters and the last blank take 5 cells, so the padding in front is
        // width - 5: two blanks at width 7.
        EXPECT_EQ(cells, std::string(static_cast<size_t>(width) - 5, ' ') + "col= ") << width;
    }
}

} // namespace

// Offsets and line numbers are formatted by hand for speed; they read as
// printf's "%05llx" and "%05lld" would, cut at the column's width.
TEST(ColumnText, PutNumberWritesWhatPrintfWould)
{
    const long long values[] = {0, 1, 9, 10, 99999, 100000, 0xfffff, 0x100000, 2147483647, -1, -12345, -123456};
    for (const int base : {10, 16}) {
        for (const long long value : values) {
            // Width 0 writes nothing, 3 cuts inside the zero padding, 6 just holds five digits and
            // the blank, and 20 leaves room for every value here.
            for (const int width : {0, 3, 6, 20}) {
                char expected[40];
                const int n = std::snprintf(expected, sizeof expected, base == 16 ? "%05llx " : "%05lld ", value);
                unsigned char got[40];
                std::memset(got, '.', sizeof got);
                ColumnText::PutNumber(got, width, base, value);
                // Cells after the number's blank keep their '.', so the number is not padded out
                // to the width: 0 at width 20 gives "00000 " and then 34 dots.
                const std::string want = std::string(expected, static_cast<size_t>(std::min(n, width))) +
                                         std::string(static_cast<size_t>(40 - std::min(n, width)), '.');
                EXPECT_EQ(std::string(reinterpret_cast<char*>(got), sizeof got), want)
                    << "base " << base << " value " << value << " width " << width;
            }
        }
    }
}

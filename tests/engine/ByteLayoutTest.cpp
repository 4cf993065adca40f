/*
 * Checks how bytes are laid out, drawn and addressed in the raw and hex display modes on a small
 * character grid. The tests build a layout from sample bytes, a mode and a size in columns and
 * rows, then read its figures, or render it and compare cells and colour pairs. Building can
 * correct the display position it is given, so steps that reuse that position depend on the ones
 * before. Screen row 0 is the header with the ruler and data starts in row 1; the offsets take the
 * first seven cells of a row.
 */
#include "engine/ColourTable.h"
#include "support/LayoutGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using grid::Counting;
using grid::LayoutSetup;

// Where a column begins and how many cells it takes, copied out of the layout so that plain
// numbers can be compared.
struct Geometry {
    int start;
    int width;
};

std::vector<Geometry> ColumnsOf(const CLineLayout& layout)
{
    std::vector<Geometry> out;
    for (const auto& c : layout.m_columns)
        out.push_back({c->m_nStart, c->m_nWidth});
    return out;
}

TEST(ByteLayouts, EightyColumnGeometry)
{
    const std::string data = Counting(1000);
    DisplayPosition pos;
    auto raw = grid::Build(data, {DisplayMode::Raw, 80, 5}, pos);
    // Of 80 cells, 7 go to the offsets and 1 is kept for the gutter, which leaves 72 bytes.
    EXPECT_EQ(raw->m_nRowWidth, 72);
    const auto rawCols = ColumnsOf(*raw);
    // A fatal check, because the lines below index the columns and a shorter list would be read
    // past its end.
    ASSERT_EQ(rawCols.size(), 3u);
    EXPECT_EQ(rawCols[1].start, 7);
    EXPECT_EQ(rawCols[1].width, 72);
    EXPECT_EQ(rawCols[2].start, 79);
    // The line is wider than the window: the gutter column starts at 79 and is 4 wide, so it is
    // cut at the right edge.
    EXPECT_EQ(raw->m_nLineWidth, 83);

    auto hex = grid::Build(data, {DisplayMode::Hex, 80, 5}, pos);
    // A hex row of n bytes needs 7 + (3n - 1) + 2 + n + 1 = 4n + 9 cells: 77 for 17 bytes, but 81
    // for 18, one too many for 80.
    EXPECT_EQ(hex->m_nRowWidth, 17);
    const auto hexCols = ColumnsOf(*hex);
    ASSERT_EQ(hexCols.size(), 5u);
    // Offsets, hex digits, separator, characters and gutter, each starting where the one before
    // ends. The digits take 17 * 3 - 1 = 50 cells, since the last byte has no blank after it.
    const std::vector<std::pair<int, int>> expected = {{0, 7}, {7, 50}, {57, 2}, {59, 17}, {76, 4}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(hexCols[i].start, expected[i].first) << i;
        EXPECT_EQ(hexCols[i].width, expected[i].second) << i;
    }
}

TEST(ByteLayouts, NarrowWindowsKeepOneBytePerRow)
{
    const std::string data = Counting(50);
    // Two bytes need 4 * 2 + 9 = 17 cells, so 16 is the widest window that holds just one.
    // Narrower ones still get one byte, even where it cannot fit, so the row width never comes to
    // zero here.
    for (int cols : {1, 9, 16}) {
        DisplayPosition pos;
        EXPECT_EQ(grid::Build(data, {DisplayMode::Hex, cols, 3}, pos)->m_nRowWidth, 1) << cols;
    }
    DisplayPosition pos;
    EXPECT_EQ(grid::Build(data, {DisplayMode::Hex, 17, 3}, pos)->m_nRowWidth, 2);
    // Raw rows need 8 cells besides their bytes, so 9 columns give one byte and 10 give two.
    EXPECT_EQ(grid::Build(data, {DisplayMode::Raw, 9, 3}, pos)->m_nRowWidth, 1);
    EXPECT_EQ(grid::Build(data, {DisplayMode::Raw, 10, 3}, pos)->m_nRowWidth, 2);
}

TEST(ByteLayouts, RawScreenReadsOffsetsBytesAndRuler)
{
    const std::string data = Counting(40);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 5}, pos); // 16 bytes per row
    const auto screen = grid::Render(*layout, 24, 5);
    EXPECT_EQ(screen.text[0], "  +++= |0  :  0|8  :  1 ");
    EXPECT_EQ(screen.text[1], "00000  ABCDEFGHIJKLMNOP ");
    EXPECT_EQ(screen.text[2], "00010  QRSTUVWXYZABCDEF ");
    // The last 8 of the 40 bytes; the rest of the row is blank.
    EXPECT_EQ(screen.text[3], "00020  GHIJKLMN         ");
    EXPECT_TRUE(screen.AllPair(0, 0, 24, ColourPair::Header));
    EXPECT_TRUE(screen.AllPair(1, 0, 7, ColourPair::Header));
    EXPECT_TRUE(screen.AllPair(1, 7, 16, ColourPair::CharBlock));
    EXPECT_TRUE(screen.AllPair(1, 23, 1, ColourPair::Gutter));
    EXPECT_TRUE(screen.AllPair(4, 0, 24, ColourPair::Gutter)); // past the end
}

TEST(ByteLayouts, HexScreenReadsDigitsRulerAndSeparator)
{
    // The length is given because the literal holds a NUL, where a plain conversion would stop.
    const std::string data = std::string("AB\0\xff", 4) + Counting(20);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Hex, 73, 3}, pos); // 16 bytes per row
    ASSERT_EQ(layout->m_nRowWidth, 16);
    const auto screen = grid::Render(*layout, 73, 3);
    // Each byte takes three cells, so a mark for 8 bytes spans 24 cells, and the second one starts
    // at 7 + 24 = 31.
    EXPECT_EQ(screen.Cells(0, 7, 24), "|0          :          0");
    EXPECT_EQ(screen.Cells(0, 31, 23), "|8          :          "); // cut at the column's end
    EXPECT_EQ(screen.Cells(1, 0, 19), "00000  41 42 00 ff ");
    EXPECT_EQ(screen.Cells(1, 54, 2), "  ");
    EXPECT_EQ(screen.Cells(1, 56, 4), std::string("AB\0\xff", 4));
    EXPECT_TRUE(screen.AllPair(1, 54, 2, ColourPair::Header));
    EXPECT_TRUE(screen.AllPair(1, 7, 47, ColourPair::HexBlock));
}

TEST(ByteLayouts, NulBytesAreBlankWhileHidden)
{
    const std::string data("a\0b", 3);
    DisplayPosition pos;
    // The last value hides NUL bytes. Twenty columns hold two bytes per row, so row 1 shows the
    // 'a' and the NUL.
    auto hidden = grid::Build(data, {DisplayMode::Hex, 20, 2, 8, true}, pos);
    EXPECT_EQ(grid::Render(*hidden, 20, 2).Cells(1, 7, 2), "61");
    auto hexScreen = grid::Render(*hidden, 20, 2);
    const int charStart = hidden->m_columns[3]->m_nStart;
    EXPECT_EQ(hexScreen.Cells(1, charStart, 1), "a");
    EXPECT_EQ(hexScreen.Cells(1, charStart + 1, 1), " ");
    // The same NUL now reaches the screen as it is, since hiding is off.
    auto shown = grid::Build(data, {DisplayMode::Raw, 20, 2, 8, false}, pos);
    EXPECT_EQ(grid::Render(*shown, 20, 2).Cells(1, 7, 3), std::string("a\0b", 3));
}

// 16 bytes per row starting 8 bytes before a 256-byte boundary.
TEST(ByteLayouts, RowsCrossingABlockBoundaryAreDrawnInTwoPieces)
{
    const std::string data = Counting(0x300);
    struct Case {
        int top;
        int evenFirst; // the first half lies in an even block
    };
    for (const Case c : {Case{0xF0, 1}, Case{0x1F0, 0}}) {
        // The second value shifts the rows by 8 bytes: from 0xF0 the first row holds 0xF8 to
        // 0x107, and its ninth byte opens the next block.
        DisplayPosition pos{c.top, 8, 1};
        auto hex = grid::Build(data, {DisplayMode::Hex, 73, 2}, pos);
        const auto screen = grid::Render(*hex, 73, 2);
        const int first = c.evenFirst ? ColourPair::HexBlock : ColourPair::White;
        const int second = c.evenFirst ? ColourPair::White : ColourPair::HexBlock;
        // Eight bytes take 24 cells with their blanks; the second half has 23, because the row's
        // last blank belongs to the separator.
        EXPECT_TRUE(screen.AllPair(1, 7, 24, first)) << c.top;
        EXPECT_TRUE(screen.AllPair(1, 31, 23, second)) << c.top;
        const int ch = hex->m_columns[3]->m_nStart;
        EXPECT_TRUE(screen.AllPair(1, ch, 8, c.evenFirst ? ColourPair::CharBlock : ColourPair::White));
        EXPECT_TRUE(screen.AllPair(1, ch + 8, 8, c.evenFirst ? ColourPair::White : ColourPair::CharBlock));
    }
    DisplayPosition pos{248 - 8, 8, 1};
    auto raw = grid::Build(data, {DisplayMode::Raw, 24, 2}, pos);
    const auto screen = grid::Render(*raw, 24, 2);
    // The offset shown is that of the first byte drawn, shift included: 240 + 8 = 248, or f8.
    EXPECT_EQ(screen.Cells(1, 0, 6), "000f8 ");
    EXPECT_TRUE(screen.AllPair(1, 7, 8, ColourPair::CharBlock));
    EXPECT_TRUE(screen.AllPair(1, 15, 8, ColourPair::White));
}

TEST(ByteLayouts, OffsetsInLowercaseHexOfAtLeastFiveDigits)
{
    // Large enough to hold 0x1abcd0, whose six digits leave one blank in the offset column where
    // five leave two.
    std::string data(0x200000, 'x');
    DisplayPosition pos{0x3F0, 0, 1};
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 2}, pos);
    EXPECT_EQ(grid::Render(*layout, 24, 2).Cells(1, 0, 7), "003f0  ");
    DisplayPosition far{0x1abcd0, 0, 1};
    layout = grid::Build(data, {DisplayMode::Raw, 24, 2}, far);
    EXPECT_EQ(grid::Render(*layout, 24, 2).Cells(1, 0, 7), "1abcd0 ");
}

TEST(ByteLayouts, BookmarkedRowShowsItsOffsetOnLightBlue)
{
    const std::string data = Counting(64);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 5}, pos);
    // Byte 20 lies in the row of bytes 16 to 31, which is screen row 2 below the header.
    layout->MarkBookmark(20);
    const auto screen = grid::Render(*layout, 24, 5);
    EXPECT_TRUE(screen.AllPair(1, 0, 7, ColourPair::Header));
    EXPECT_TRUE(screen.AllPair(2, 0, 7, ColourPair::Bookmark));
    EXPECT_TRUE(screen.AllPair(3, 0, 7, ColourPair::Header));
    EXPECT_FALSE(layout->m_rows[0]->bookmarked);

    // A bookmark on the first byte of a row marks that row, not the one above.
    layout = grid::Build(data, {DisplayMode::Raw, 24, 5}, pos);
    layout->MarkBookmark(32);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(layout->m_rows[static_cast<size_t>(r)]->bookmarked != 0, r == 3) << r;
}

TEST(ByteLayouts, HighlightsPaintOverEachOtherInSlotOrder)
{
    const std::string data = Counting(64);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Hex, 73, 4}, pos);
    // The end of a range is exclusive: {2, 6} covers bytes 2 to 5. Bytes 4 and 5 lie in both
    // ranges and must take the selection's colour.
    layout->m_ranges[kSearchHitSlot] = {2, 6};
    layout->m_ranges[kSelectionSlot] = {4, 20}; // covers the rest of row 1 and part of row 2
    const auto screen = grid::Render(*layout, 73, 4);
    const int ch = layout->m_columns[3]->m_nStart;
    EXPECT_TRUE(screen.AllPair(1, 7 + 6, 6, ColourPair::FirstHighlight));       // hit only: bytes 2, 3
    EXPECT_TRUE(screen.AllPair(1, 7 + 12, 35, ColourPair::FirstHighlight + 1)); // selection over the hit
    // The last byte's trailing blank is highlighted too, but the separator is
    // drawn after the hex column and covers it again.
    EXPECT_TRUE(screen.AllPair(1, 54, 2, ColourPair::Header));
    EXPECT_TRUE(screen.AllPair(1, ch + 2, 2, ColourPair::FirstHighlight));
    EXPECT_TRUE(screen.AllPair(1, ch + 4, 12, ColourPair::FirstHighlight + 1));
    // Bytes 16 to 19 with their blanks make 12 cells; byte 20, the end of the range, keeps its
    // normal colour.
    EXPECT_TRUE(screen.AllPair(2, 7, 12, ColourPair::FirstHighlight + 1));
    EXPECT_TRUE(screen.AllPair(2, 7 + 12, 3, ColourPair::HexBlock));
    EXPECT_TRUE(screen.AllPair(1, 0, 7, ColourPair::Header)); // offsets never take highlights
}

TEST(ByteLayouts, HitTestingDesignatesTheSameByteFromEveryCell)
{
    const std::string data = Counting(40);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Hex, 73, 5}, pos);
    const int ch = layout->m_columns[3]->m_nStart;
    // Hit tests take the cell first and the row second, unlike the screen checks. Cells 15 to 17
    // of the hex column are the two digits and the blank of byte 5, and the character at ch + 5 is
    // the same byte.
    for (int cell : {7 + 15, 7 + 16, 7 + 17, ch + 5})
        EXPECT_EQ(layout->HitTest(cell, 2), 16 + 5) << cell;
    EXPECT_EQ(layout->HitTest(3, 2), 16);                 // offset column: the row's first byte
    EXPECT_EQ(layout->HitTest(72, 2), std::nullopt);      // gutter
    EXPECT_EQ(layout->HitTest(ch + 10, 3), std::nullopt); // the empty part of the last row
    EXPECT_EQ(layout->HitTest(ch + 5, 0), 5);             // the header row starts at the top offset
    EXPECT_EQ(layout->HitTest(ch, 4), std::nullopt);      // a row past the end
    EXPECT_EQ(layout->HitTest(73, 1), std::nullopt);      // outside the grid
    EXPECT_EQ(layout->HitTest(0, 5), std::nullopt);
}

TEST(ByteLayouts, CellInfoDescribesTheByteWithScreenCoordinates)
{
    const std::string data = Counting(300);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 5}, pos);
    Rect cell;
    std::string text = "unchanged";
    ASSERT_TRUE(layout->GetCellInfo(7, 0, cell, text));
    EXPECT_EQ(text, "Offset 0 bytes (hex 0) Char 65 (hex 41) Row 1 Col 8");
    // The rectangle is one cell with its right and bottom edges exclusive. The text counts rows
    // and columns from 1, so cell 7 of row 0 reads as Row 1 Col 8.
    EXPECT_EQ(cell, (Rect{7, 0, 8, 1}));
    ASSERT_TRUE(layout->GetCellInfo(7 + 10, 2, cell, text));
    EXPECT_EQ(text, "Offset 26 bytes (hex 1a) Char 65 (hex 41) Row 3 Col 18");
    text = "unchanged";
    EXPECT_TRUE(layout->GetCellInfo(23, 2, cell, text)); // gutter: a cell, but no byte
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(layout->GetCellInfo(24, 2, cell, text));
}

TEST(ByteLayouts, ScrollFiguresAndStepping)
{
    const std::string data = Counting(100);
    DisplayPosition pos{35, 0, 1};
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 4}, pos);
    // Building moved the top from 35 back to the start of its row, 32, which is row 2 of the
    // scroll range.
    EXPECT_EQ(pos.nOffset, 32);
    EXPECT_EQ(layout->m_nScrollPos, 2);
    EXPECT_EQ(layout->m_nScrollMax, 6);        // 7 rows of 16
    EXPECT_EQ(layout->MaxTop(), 100 - 16 * 2); // two data rows stay on the screen

    DisplayPosition shifted{35, 20, 1};
    // A move by no rows still normalises the position: the shift of 20 is one row of 16 and 4
    // over, so the row goes into the offset (35 to 48) and 4 stays as the shift.
    layout->Move(shifted, 0);
    EXPECT_EQ(shifted, (DisplayPosition{48, 4, 1}));
    // Ten rows from 32 would give 192. The last top, 68, is counted back from the end of the data
    // and need not be a multiple of 16.
    EXPECT_TRUE(layout->Move(pos, 10)); // clamped to the last top
    EXPECT_EQ(pos.nOffset, 68);
    // At 16 bytes a row this is offset 16000000000, more than 32 bits hold, and it must still be
    // clamped to 68.
    EXPECT_TRUE(layout->GoTo(pos, 1000000000)); // a huge row number gives the last page
    EXPECT_EQ(pos.nOffset, 68);
    EXPECT_TRUE(layout->Move(pos, -100));
    EXPECT_EQ(pos.nOffset, 0);

    const std::string empty;
    DisplayPosition top;
    auto none = grid::Build(empty, {DisplayMode::Hex, 80, 4}, top);
    // The scroll maximum is the last row's number, so no rows at all give -1.
    EXPECT_EQ(none->m_nScrollMax, -1);
    EXPECT_EQ(none->m_nDataRows, 0);

    const std::string shortData = Counting(20);
    auto fits = grid::Build(shortData, {DisplayMode::Raw, 24, 10}, top);
    EXPECT_EQ(fits->MaxTop(), 0);
    // Moves return true even when the top has nowhere to go and stays at 0.
    EXPECT_TRUE(fits->Move(top, 1));
    EXPECT_TRUE(fits->MoveToEnd(top));
    EXPECT_EQ(top.nOffset, 0);
}

// A file that fits the window has its largest top at 0, so a top left further
// down (the window grew, the font shrank, the mode changed) comes back to the
// start and every key still moves.
TEST(ByteLayouts, AFileThatFitsTheWindowComesBackToItsStart)
{
    struct Case {
        DisplayMode mode;
        int length, cols, rows, top;
    };
    const Case cases[] = {
        {DisplayMode::Hex, 550, 73, 40, 320}, // 16 bytes a row, 35 rows needed, 39 shown
        {DisplayMode::Hex, 550, 73, 40, 549},
        {DisplayMode::Raw, 20, 24, 10, 16},
        {DisplayMode::Raw, 100, 24, 9, 96}, // 7 rows needed, 8 shown
    };
    for (const auto& c : cases) {
        const std::string data = Counting(c.length);
        DisplayPosition pos{c.top, 0, 1};
        auto layout = grid::Build(data, {c.mode, c.cols, c.rows}, pos);
        EXPECT_EQ(layout->MaxTop(), 0) << c.length << " bytes from " << c.top;
        EXPECT_EQ(pos.nOffset, 0) << c.length << " bytes from " << c.top;
        layout = grid::Build(data, {c.mode, c.cols, c.rows}, pos); // the next paint
        EXPECT_EQ(layout->m_rows[1]->offset, 0);
        // The old top is put back by hand, so that going to row 0 is tried from a position that
        // building has not corrected.
        pos.nOffset = c.top;
        EXPECT_TRUE(layout->GoTo(pos, 0));
        EXPECT_EQ(pos.nOffset, 0);
    }
}

TEST(ByteLayouts, AShiftAtTheLastTopLeavesEmptyRows)
{
    const std::string data = Counting(64);
    DisplayPosition pos{32, 8, 1};
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 4}, pos);
    // The top of 32 is the last one allowed, and the shift starts the rows at 40: 40 to 55, then
    // the 8 bytes from 56, then nothing for row 3.
    EXPECT_EQ(layout->m_nDataRows, 2);
    EXPECT_EQ(layout->m_rows[2]->count, 8);
    EXPECT_EQ(layout->m_rows[3]->colourIndex, ColourPair::Gutter);
}

TEST(ByteLayouts, OneRowWindowHasOnlyTheHeader)
{
    const std::string data = Counting(64);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Raw, 24, 1}, pos);
    EXPECT_EQ(layout->m_nRows, 1);
    EXPECT_EQ(layout->m_nDataRows, 0);
    // The top may reach the end of the data but never go past it.
    EXPECT_TRUE(layout->MoveToEnd(pos));
    // With no data rows to keep filled, the last top is the data's length itself.
    EXPECT_EQ(pos.nOffset, 64);
}

} // namespace

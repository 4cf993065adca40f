#include "engine/ColourTable.h"
#include "engine/FileDisplay.h"
#include "engine/HexCells.h"
#include "platform/TextGridDeviceContext.h"
#include "support/FakeViewWindow.h"
#include "support/LayoutGrid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using grid::Counting;
using grid::LayoutSetup;

// n blanks: the rulers below are written with their blanks counted.
std::string B(int n)
{
    return std::string(static_cast<size_t>(n), ' ');
}

std::string Random(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(static_cast<size_t>(n), '\0');
    for (auto& c : s)
        c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    return s;
}

// The cells of a Hex row of `bytes` bytes, grouped by `group`, as the column
// lays them out: three a byte, a blank more after each group but the last.
TEST(HexCells, PlaceBytesAndGroupBlanks)
{
    struct Case {
        int bytes, group, width;
        std::vector<int> starts;      // of bytes 0, 1, ...
        std::vector<int> groupBlanks; // every group blank
    };
    const Case cases[] = {
        {8, 0, 23, {0, 3, 6, 9, 12, 15, 18, 21}, {}},
        {8, 4, 24, {0, 3, 6, 9, 13, 16, 19, 22}, {12}},
        {16, 4, 50, {0, 3, 6, 9, 13, 16, 19, 22, 26, 29, 32, 35, 39, 42, 45, 48}, {12, 25, 38}},
        {32,
         8,
         98,
         {0,  3,  6,  9,  12, 15, 18, 21, 25, 28, 31, 34, 37, 40, 43, 46,
          50, 53, 56, 59, 62, 65, 68, 71, 75, 78, 81, 84, 87, 90, 93, 96},
         {24, 49, 74}},
        {1, 4, 2, {0}, {}},
    };
    for (const Case& c : cases) {
        const CHexCells cells(c.bytes, c.group);
        EXPECT_EQ(cells.Width(), c.width) << c.bytes << "/" << c.group;
        std::vector<int> starts, blanks;
        for (int i = 0; i < c.bytes; ++i)
            starts.push_back(cells.Start(i));
        for (int p = 0; p < cells.Width() + 3; ++p)
            if (cells.IsGroupBlank(p))
                blanks.push_back(p);
        EXPECT_EQ(starts, c.starts) << c.bytes << "/" << c.group;
        EXPECT_EQ(blanks, c.groupBlanks) << c.bytes << "/" << c.group;
        // Every cell belongs to the byte it follows: its digits, its blank,
        // and the group blank after it.
        for (int p = 0; p < cells.Width(); ++p) {
            const int i = cells.ByteAt(p);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, c.bytes) << p;
            EXPECT_LE(cells.Start(i), p) << p;
            EXPECT_TRUE(i + 1 == c.bytes || p < cells.Start(i + 1)) << p;
        }
    }
}

struct Geometry {
    DisplayMode mode;
    int bytesPerRow, cols;
    int rowWidth;
    std::vector<std::pair<int, int>> columns; // start and width of each
};

// Fixed widths whatever the window's width; fitted ones as before.
TEST(BytesPerRow, RowWidthsAndColumnsOfBothByteLayouts)
{
    const Geometry cases[] = {
        {DisplayMode::Raw, 0, 80, 72, {{0, 7}, {7, 72}, {79, 4}}},
        {DisplayMode::Raw, 8, 80, 8, {{0, 7}, {7, 8}, {15, 4}}},
        {DisplayMode::Raw, 32, 20, 32, {{0, 7}, {7, 32}, {39, 4}}}, // wider than the window
        {DisplayMode::Hex, 0, 80, 17, {{0, 7}, {7, 50}, {57, 2}, {59, 17}, {76, 4}}},
        {DisplayMode::Hex, 8, 80, 8, {{0, 7}, {7, 24}, {31, 2}, {33, 8}, {41, 4}}},
        {DisplayMode::Hex, 16, 80, 16, {{0, 7}, {7, 50}, {57, 2}, {59, 16}, {75, 4}}},
        {DisplayMode::Hex, 32, 80, 32, {{0, 7}, {7, 98}, {105, 2}, {107, 32}, {139, 4}}},
        {DisplayMode::Hex, 16, 10, 16, {{0, 7}, {7, 50}, {57, 2}, {59, 16}, {75, 4}}},
    };
    const std::string data = Counting(1000);
    for (const Geometry& g : cases) {
        DisplayPosition pos;
        auto layout = grid::Build(data, {g.mode, g.cols, 5, 8, false, false, g.bytesPerRow}, pos);
        const std::string what = std::to_string(g.bytesPerRow) + " in " + std::to_string(g.cols);
        EXPECT_EQ(layout->m_nRowWidth, g.rowWidth) << what;
        std::vector<std::pair<int, int>> columns;
        for (const auto& c : layout->m_columns)
            columns.emplace_back(c->m_nStart, c->m_nWidth);
        EXPECT_EQ(columns, g.columns) << what;
    }
}

// The rows' offsets and counts, also with a shift and a top inside a row.
TEST(BytesPerRow, RowsHoldTheirWidthFromTheTopOn)
{
    struct Case {
        DisplayMode mode;
        int bytesPerRow;
        DisplayPosition pos;
        std::vector<std::pair<int, int>> rows; // offset and count of each data row
        std::int64_t scrollMax;
    };
    const Case cases[] = {
        {DisplayMode::Raw, 8, {0, 0, 1}, {{0, 8}, {8, 8}, {16, 8}, {24, 8}}, 12},
        {DisplayMode::Hex, 16, {0, 0, 1}, {{0, 16}, {16, 16}, {32, 16}, {48, 16}}, 6},
        {DisplayMode::Hex, 32, {64, 0, 1}, {{0, 32}, {32, 32}, {64, 32}, {96, 4}}, 3}, // all of it fits
        {DisplayMode::Hex, 16, {16, 3, 1}, {{19, 16}, {35, 16}, {51, 16}, {67, 16}}, 6},
        // A shift of a whole row and more becomes a row down, which the
        // last top takes back.
        {DisplayMode::Raw, 32, {0, 40, 1}, {{8, 32}, {40, 32}, {72, 28}}, 3},
    };
    const std::string data = Counting(100);
    for (const Case& c : cases) {
        DisplayPosition pos = c.pos;
        // Built until the top settles, as a paint does.
        auto layout = grid::Build(data, {c.mode, 200, 5, 8, false, false, c.bytesPerRow}, pos);
        DisplayPosition built = c.pos;
        for (int i = 0; i < 3 && !(built == pos); ++i) {
            built = pos;
            layout = grid::Build(data, {c.mode, 200, 5, 8, false, false, c.bytesPerRow}, pos);
        }
        std::vector<std::pair<int, int>> rows;
        for (int r = 1; r < layout->m_nRows; ++r)
            if (layout->m_rows[static_cast<size_t>(r)]->count > 0)
                rows.emplace_back(static_cast<int>(layout->m_rows[static_cast<size_t>(r)]->offset),
                                  static_cast<int>(layout->m_rows[static_cast<size_t>(r)]->count));
        EXPECT_EQ(rows, c.rows) << c.bytesPerRow << " from " << c.pos.nOffset << "+" << c.pos.nShift;
        EXPECT_EQ(layout->m_nScrollMax, c.scrollMax) << c.bytesPerRow;
    }
    // A line step moves by one fixed row.
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Hex, 200, 4, 8, false, false, 16}, pos);
    ASSERT_TRUE(layout->Move(pos, 2));
    EXPECT_EQ(pos.nOffset, 32);
}

// The hex text and ruler of a row in groups, and the characters beside them.
TEST(BytesPerRow, HexRowsShowTheirGroups)
{
    struct Case {
        int bytesPerRow;
        std::string header, row; // the hex column's cells
    };
    const Case cases[] = {
        // The ruler of 8 bytes, its ':' over the fifth, moves with the group
        // blank; the last byte's blank, and whatever it shows, is cut.
        {8, "|0" + B(11) + ":" + B(10), "41 42 43 44  45 46 47 48"},
        {16, "|0" + B(11) + ":" + B(10) + "0 |8" + B(11) + ":" + B(10),
         "41 42 43 44  45 46 47 48  49 4a 4b 4c  4d 4e 4f 50"},
        {32,
         "|0" + B(10) + ":" + B(10) + "0 |8" + B(10) + ":" + B(10) + "1 |0" + B(10) + ":" + B(10) + "1 |8" + B(10) +
             ":" + B(10),
         "41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50  51 52 53 54 55 56 57 58  59 5a 41 42 43 44 45 46"},
    };
    const std::string data = Counting(100);
    for (const Case& c : cases) {
        DisplayPosition pos;
        auto layout = grid::Build(data, {DisplayMode::Hex, 150, 3, 8, false, false, c.bytesPerRow}, pos);
        const auto screen = grid::Render(*layout, 150, 3);
        const int width = layout->m_columns[1]->m_nWidth;
        EXPECT_EQ(screen.Cells(0, 7, width), c.header) << c.bytesPerRow;
        EXPECT_EQ(screen.Cells(1, 7, width), c.row) << c.bytesPerRow;
        EXPECT_EQ(screen.Cells(1, 7 + width, 2), "  ");
        EXPECT_EQ(screen.Cells(1, 9 + width, c.bytesPerRow), data.substr(0, static_cast<size_t>(c.bytesPerRow)));
        EXPECT_TRUE(screen.AllPair(1, 7, width, ColourPair::HexBlock)) << c.bytesPerRow;
    }
    // A shift moves the bytes through the groups, and the ruler with them.
    DisplayPosition shifted{0, 3, 1};
    auto layout = grid::Build(data, {DisplayMode::Hex, 150, 3, 8, false, false, 8}, shifted);
    const auto screen = grid::Render(*layout, 150, 3);
    EXPECT_EQ(screen.Cells(0, 7, 24), B(3) + ":" + B(11) + "0|8" + B(6));
    EXPECT_EQ(screen.Cells(1, 0, 31), "00003  44 45 46 47  48 49 4a 4b");
}

// A row crossing a 256-byte boundary changes colour at the first byte past
// it, the group blank before that byte going with the bytes before.
TEST(BytesPerRow, BlockColoursChangeAtTheByteOfTheBoundary)
{
    const std::string data = Counting(0x300);
    DisplayPosition pos{0xF8, 0, 1};
    auto layout = grid::Build(data, {DisplayMode::Hex, 120, 2, 8, false, false, 16}, pos);
    const auto screen = grid::Render(*layout, 120, 2);
    EXPECT_TRUE(screen.AllPair(1, 7, 26, ColourPair::HexBlock));
    EXPECT_TRUE(screen.AllPair(1, 7 + 26, 24, ColourPair::White));
}

// Each cell of the digits and their blanks names its byte; a group blank
// names the byte before it, and the characters' cells name theirs.
TEST(BytesPerRow, HitTestsAtGroupBlanksAndShifted)
{
    struct Case {
        int bytesPerRow;
        DisplayPosition pos;
        int cell, row;
        std::optional<std::int64_t> byte;
    };
    // Rows of 16 have their hex column at 7 and their characters at 59.
    const Case cases[] = {
        {16, {0, 0, 1}, 7 + 11, 1, 3},  {16, {0, 0, 1}, 7 + 12, 1, 3},        {16, {0, 0, 1}, 7 + 13, 1, 4},
        {16, {0, 0, 1}, 7 + 25, 2, 23}, {16, {0, 0, 1}, 7 + 26, 2, 24},       {16, {0, 0, 1}, 7 + 49, 1, 15},
        {16, {0, 0, 1}, 59 + 4, 1, 4},  {16, {0, 0, 1}, 57, 1, std::nullopt}, // the separator
        {16, {0, 5, 1}, 7 + 12, 1, 8},  {16, {0, 5, 1}, 7 + 13, 2, 25},       {16, {0, 5, 1}, 59, 1, 5},
        {32, {0, 0, 1}, 7 + 24, 1, 7},  {32, {0, 0, 1}, 7 + 25, 1, 8},        {32, {0, 0, 1}, 7 + 97, 1, 31},
        {8, {0, 0, 1}, 7 + 12, 3, 19},  {8, {0, 0, 1}, 7 + 13, 3, 20},
    };
    const std::string data = Counting(100);
    for (const Case& c : cases) {
        DisplayPosition pos = c.pos;
        auto layout = grid::Build(data, {DisplayMode::Hex, 150, 5, 8, false, false, c.bytesPerRow}, pos);
        EXPECT_EQ(layout->HitTest(c.cell, c.row), c.byte)
            << c.bytesPerRow << " shifted " << c.pos.nShift << " at " << c.cell << "," << c.row;
    }
    // The tool tip over a group blank describes the byte before it.
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Hex, 150, 5, 8, false, false, 16}, pos);
    Rect cell;
    std::string text;
    ASSERT_TRUE(layout->GetCellInfo(7 + 12, 1, cell, text));
    EXPECT_EQ(text, "Offset 3 bytes (hex 3) Char 68 (hex 44) Row 2 Col 20");
}

// Wherever the digits of a byte are drawn, a hit test there names that byte:
// random data, every fixed width, a few shifts.
TEST(BytesPerRow, EveryByteIsHitWhereItsDigitsAre)
{
    const std::string data = Random(300, 17u);
    for (const int bytesPerRow : {8, 16, 32}) {
        for (const int shift : {0, 1, 7}) {
            DisplayPosition pos{0, shift, 1};
            auto layout = grid::Build(data, {DisplayMode::Hex, 160, 6, 8, false, false, bytesPerRow}, pos);
            const auto screen = grid::Render(*layout, 160, 6);
            const int hexStart = layout->m_columns[1]->m_nStart;
            const int hexWidth = layout->m_columns[1]->m_nWidth;
            for (int r = 1; r < layout->m_nRows; ++r) {
                const CDisplayRow& row = *layout->m_rows[static_cast<size_t>(r)];
                int found = 0;
                for (int p = hexStart; p + 1 < hexStart + hexWidth; ++p) {
                    if (screen.text[static_cast<size_t>(r)][static_cast<size_t>(p)] == ' ')
                        continue;
                    const auto byte = layout->HitTest(p, r);
                    ASSERT_TRUE(byte.has_value()) << p;
                    char digits[3];
                    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(data[*byte]));
                    EXPECT_EQ(screen.Cells(r, p, 2), digits) << bytesPerRow << "+" << shift << " row " << r;
                    EXPECT_EQ(layout->HitTest(p + 1, r), byte);
                    EXPECT_EQ(*byte, row.offset + found);
                    ++found;
                    ++p;
                }
                EXPECT_EQ(found, row.count) << bytesPerRow << "+" << shift << " row " << r;
            }
        }
    }
}

// A hit or a selection across a group blank covers it as one run; one that
// ends with a group leaves the group blank after it.
TEST(BytesPerRow, HighlightsSpanGroupBlanksAsOneRun)
{
    struct Case {
        HighlightRange range;
        int from, n;    // the highlighted cells of the hex column on row 1
        int plainAfter; // the first cell after them, drawn plain
    };
    const Case cases[] = {
        {{2, 6}, 6, 13, 19},  // bytes 2-5: over the blank after byte 3
        {{0, 4}, 0, 12, 12},  // the first group: its group blank stays plain
        {{3, 13}, 9, 33, 42}, // over three group blanks
        {{12, 16}, 39, 11, -1},
    };
    const std::string data = Counting(64);
    for (const Case& c : cases) {
        DisplayPosition pos;
        auto layout = grid::Build(data, {DisplayMode::Hex, 120, 3, 8, false, false, 16}, pos);
        layout->m_ranges[kSelectionSlot] = c.range;
        const auto screen = grid::Render(*layout, 120, 3);
        const std::string what = std::to_string(c.range.first) + "-" + std::to_string(c.range.end);
        EXPECT_TRUE(screen.AllPair(1, 7 + c.from, c.n, ColourPair::FirstHighlight + 1)) << what;
        if (c.from > 0) {
            EXPECT_EQ(screen.Pair(1, 7 + c.from - 1), ColourPair::HexBlock) << what;
        }
        if (c.plainAfter >= 0) {
            EXPECT_EQ(screen.Pair(1, 7 + c.plainAfter), ColourPair::HexBlock) << what;
        }
        const int ch = layout->m_columns[3]->m_nStart;
        EXPECT_TRUE(screen.AllPair(1, ch + static_cast<int>(c.range.first),
                                   static_cast<int>(c.range.end - c.range.first), ColourPair::FirstHighlight + 1))
            << what;
    }
}

// Raw rows of a fixed width: the characters and the ruler over them.
TEST(BytesPerRow, RawRowsOfAFixedWidth)
{
    const std::string data = Counting(40);
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Raw, 40, 5, 8, false, false, 16}, pos);
    const auto screen = grid::Render(*layout, 40, 5);
    EXPECT_EQ(screen.Trimmed(0), "  +++= |0  :  0|8  :  1");
    EXPECT_EQ(screen.Trimmed(1), "00000  ABCDEFGHIJKLMNOP");
    EXPECT_EQ(screen.Trimmed(2), "00010  QRSTUVWXYZABCDEF");
    EXPECT_EQ(screen.Trimmed(3), "00020  GHIJKLMN");
    EXPECT_EQ(layout->HitTest(7 + 15, 2), 31);
    EXPECT_EQ(layout->HitTest(7 + 16, 2), std::nullopt); // the gutter past the row
}

// The display takes the fixed widths and Fit to Window, refuses any other
// figure, and paints the rest of a narrower row in the window colour, over
// the colours a wider one left there.
TEST(BytesPerRow, TheDisplayKeepsOnlyTheWidthsItOffers)
{
    const std::string data = Counting(100);
    CFakeViewWindow window;
    window.client = Rect{0, 0, 80, 6};
    CFileDisplay display(&window);
    display.SetData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::int64_t>(data.size()), {});
    display.SetMode(DisplayMode::Hex);
    CTextGridDeviceContext grid(80, 6);
    grid.Clear(0xFFFFFF);
    display.DrawWindow(grid);
    EXPECT_EQ(display.m_pLayout->m_nRowWidth, 17);

    EXPECT_TRUE(display.SetBytesPerRow(8));
    for (const int refused : {12, 7, 64, -8, 1})
        EXPECT_FALSE(display.SetBytesPerRow(refused)) << refused;
    EXPECT_EQ(display.BytesPerRowSetting(), 8);
    display.DrawWindow(grid);
    EXPECT_EQ(display.m_pLayout->m_nRowWidth, 8);
    const int lineWidth = display.m_pLayout->m_nLineWidth; // 45 cells
    for (int r = 0; r < 6; ++r) {
        const int lastPair = r == 0 ? ColourPair::Header : ColourPair::Gutter;
        EXPECT_EQ(grid.ColourAt(lineWidth - 1, r), ColourTable::Entry(lastPair, 0)) << r;
        EXPECT_EQ(grid.ColourAt(lineWidth, r), window.WindowColour()) << r;
        EXPECT_EQ(grid.ColourAt(79, r), window.WindowColour()) << r;
    }

    // In dark colours the rest is the dark window colour.
    display.SetDark(true);
    display.DrawWindow(grid);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(grid.ColourAt(79, r), ColourTable::kDarkWindow) << r;
    display.SetDark(false);

    EXPECT_TRUE(display.SetBytesPerRow(BytesPerRow::kFit));
    display.DrawWindow(grid);
    EXPECT_EQ(display.m_pLayout->m_nRowWidth, 17);
}

} // namespace

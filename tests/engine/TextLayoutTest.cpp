#include "engine/CharacterUnit.h"
#include "engine/ColourTable.h"
#include "engine/DataRow.h"
#include "engine/LineFeedMemo.h"
#include "engine/LineStepping.h"
#include "engine/ReferenceStepping.h"
#include "engine/TextColumn.h"
#include "engine/WrappedRowMemo.h"
#include "support/LayoutGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Digits(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s.push_back(static_cast<char>('0' + i % 10));
    return s;
}

TEST(TextLayouts, EightyColumnGeometryAndHeader)
{
    const std::string data = "hello\n";
    for (DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        DisplayPosition pos;
        auto layout = grid::Build(data, {mode, 80, 3}, pos);
        EXPECT_EQ(layout->m_nRowWidth, 72);
        ASSERT_EQ(layout->m_nColumns, 3);
        EXPECT_EQ(layout->m_columns[1]->m_nStart, 7);
        EXPECT_EQ(layout->m_columns[2]->m_nStart, 79);
        const auto screen = grid::Render(*layout, 80, 3);
        EXPECT_EQ(screen.Cells(0, 0, 21), "  col=     :   1|0   ");
        EXPECT_EQ(screen.Cells(0, 7, 31), "    :   1|0   :   2|0   :   3|0");
        EXPECT_EQ(screen.Trimmed(1), "00001  hello");
    }
}

TEST(TextLayouts, RulerFollowsTheShift)
{
    DisplayPosition pos{0, 3, 1};
    const std::string data = "x";
    auto layout = grid::Build(data, {DisplayMode::Text, 30, 2}, pos);
    EXPECT_EQ(grid::Render(*layout, 30, 2).Cells(0, 7, 12), " :   1|0   :");
}

TEST(TextLayouts, LongLineIsCutAndMarkedUntilScrolledIntoView)
{
    const std::string data = Digits(100) + "\nshort\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 80, 4}, pos);
    auto screen = grid::Render(*layout, 80, 4);
    EXPECT_EQ(screen.Cells(1, 7, 72), Digits(72));
    EXPECT_EQ(screen.Cells(1, 79, 1), "+");
    EXPECT_EQ(screen.Cells(2, 79, 1), " ");

    DisplayPosition shifted{0, 30, 1};
    layout = grid::Build(data, {DisplayMode::Text, 80, 4}, shifted);
    screen = grid::Render(*layout, 80, 4);
    EXPECT_EQ(screen.Cells(1, 7, 70), Digits(100).substr(30));
    EXPECT_EQ(screen.Cells(1, 79, 1), " ");
}

TEST(TextLayouts, TabsExpandToTheTabSizeButWrapAlwaysCountsEight)
{
    const std::string data = "a\tb\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 40, 2, 4}, pos);
    EXPECT_EQ(grid::Render(*layout, 40, 2).Cells(1, 7, 6), "a   b ");

    // Text column 10 wide: with tab stops of 8 "\tabc" takes 11 cells, so
    // the row is cut after "\tab" whatever the tab size.
    const std::string wrapped = "\tabcd\n";
    for (int tab : {4, 8}) {
        DisplayPosition top;
        auto wrap = grid::Build(wrapped, {DisplayMode::Wrap, 18, 4, tab}, top);
        EXPECT_EQ(wrap->m_rows[1]->count, 3) << tab;
        EXPECT_EQ(wrap->m_rows[2]->count, 3) << tab;
    }
}

TEST(TextLayouts, OnlyPrintableAsciiIsDrawn)
{
    const std::string data = "a\xe9z\x01\x7f\r\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 30, 2}, pos);
    EXPECT_EQ(grid::Render(*layout, 30, 2).Cells(1, 7, 8), "a z \x7f   ");
}

TEST(TextLayouts, WrappedLineShowsItsNumberOnceAndSharesItsStripe)
{
    std::string data;
    for (int i = 1; i <= 11; ++i)
        data += "l\n";
    data += std::string(25, 'w') + "\nend\n"; // line 12 takes three rows of 10
    DisplayPosition pos{22, 0, 12};
    auto layout = grid::Build(data, {DisplayMode::Wrap, 18, 6}, pos);
    const auto screen = grid::Render(*layout, 18, 6);
    EXPECT_EQ(screen.text[1], "00012  wwwwwwwwww ");
    EXPECT_EQ(screen.text[2], "       wwwwwwwwww ");
    EXPECT_EQ(screen.text[3], "       wwwww      ");
    EXPECT_EQ(screen.text[4], "00013  end        ");
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(screen.AllPair(r, 7, 10, ColourPair::WrapLine)) << r;
    EXPECT_TRUE(screen.AllPair(4, 7, 10, ColourPair::White));

    auto text = grid::Build(data, {DisplayMode::Text, 18, 3}, pos);
    const auto textScreen = grid::Render(*text, 18, 3);
    EXPECT_TRUE(textScreen.AllPair(1, 7, 10, ColourPair::Bookmark));
    EXPECT_TRUE(textScreen.AllPair(2, 7, 10, ColourPair::White));
}

TEST(TextLayouts, LineThatFillsTheRowLeavesItsLineFeedARowOfItsOwn)
{
    const std::string data = std::string(10, 'a') + "\r\nb\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Wrap, 18, 5}, pos);
    ASSERT_EQ(layout->m_nDataRows, 3);
    EXPECT_EQ(layout->m_rows[1]->count, 10);
    EXPECT_EQ(layout->m_rows[2]->count, 2); // CR and LF
    EXPECT_EQ(layout->m_rows[2]->lineNumber, 1);
    EXPECT_EQ(layout->m_rows[3]->lineNumber, 2);
    EXPECT_EQ(grid::Render(*layout, 18, 5).text[2], "                  ");
}

// Every row takes at least one byte, so a tab wider than the text column gets
// a row of its own, marked as cut, and the bytes after it stay in reach.
TEST(TextLayouts, TabWiderThanTheTextColumnTakesARowOfItsOwn)
{
    const std::string data = "\tx\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Wrap, 14, 4}, pos); // text column 6 wide
    ASSERT_EQ(layout->m_nDataRows, 2);
    EXPECT_EQ(layout->m_rows[1]->count, 1);
    EXPECT_EQ(layout->m_rows[2]->offset, 1);
    EXPECT_EQ(layout->m_rows[2]->count, 2);
    EXPECT_EQ(layout->m_rows[3]->colourIndex, ColourPair::Gutter);
    const auto screen = grid::Render(*layout, 14, 4);
    EXPECT_EQ(screen.Cells(1, 13, 1), "+");
    EXPECT_EQ(screen.Cells(2, 7, 1), "x");
    EXPECT_EQ(layout->m_rows[2]->lineNumber, 1);
}

// Lines that wrap only because of their tabs: the end of the file is in reach
// in Wrap mode as in Text mode, and the rows below the last line are empty.
TEST(TextLayouts, TheEndOfAFileWithTabsIsInReach)
{
    std::string data;
    for (int i = 1; i <= 50; ++i)
        data += "\t" + std::to_string(10 + i) + std::string(66, 'x') + "\n";
    for (DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        DisplayPosition pos;
        auto layout = grid::Build(data, {mode, 80, 25}, pos);
        ASSERT_TRUE(layout->MoveToEnd(pos));
        layout = grid::Build(data, {mode, 80, 25}, pos); // the next paint
        const auto& rows = layout->m_rows;
        EXPECT_EQ(rows[static_cast<size_t>(layout->m_nDataRows)]->lineNumber, 50);
        EXPECT_EQ(rows[static_cast<size_t>(layout->m_nDataRows + 1)]->count, 0);
        EXPECT_EQ(layout->m_nDataRows, 23);
    }
}

TEST(TextLayouts, LineNumbersStopAtTheLimit)
{
    const std::string data = "\n\n\n";
    DisplayPosition pos{0, 0, INT64_MAX - 1};
    auto layout = grid::Build(data, {DisplayMode::Text, 30, 6}, pos);
    EXPECT_EQ(layout->m_rows[1]->lineNumber, INT64_MAX - 1);
    EXPECT_EQ(layout->m_rows[2]->lineNumber, INT64_MAX);
    EXPECT_EQ(layout->m_rows[3]->lineNumber, INT64_MAX);
}

// The line-number column is as wide as the line count its owner gives needs,
// for counts beyond any 32-bit number too; without one it keeps seven cells.
TEST(TextLayouts, TheLineNumberColumnFollowsTheLineCount)
{
    const std::string data = "hello\n";
    struct Case {
        std::int64_t lines;
        int width;
    };
    const Case cases[] = {{0, 7}, {1, 7}, {999'999, 7}, {1'000'000, 8}, {std::int64_t{1} << 40, 14}};
    for (DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        for (const auto& c : cases) {
            auto layout = grid::MakeLayout(mode, data);
            layout->SetGeometry(80, 3, 1, 1);
            layout->m_nLineCount = c.lines;
            DisplayPosition pos;
            layout->Build(pos);
            EXPECT_EQ(layout->NumberColumnWidth(), c.width) << c.lines;
            EXPECT_EQ(layout->m_columns[1]->m_nStart, c.width) << c.lines;
            EXPECT_EQ(layout->m_nRowWidth, 80 - c.width - 1) << c.lines;
            const auto screen = grid::Render(*layout, 80, 3);
            const std::string pad(static_cast<size_t>(c.width) - 5, ' ');
            EXPECT_EQ(screen.Cells(0, 0, c.width + 10), pad + "col=     :   1|") << c.lines;
            EXPECT_EQ(screen.Trimmed(1), "00001" + pad + "hello") << c.lines;
        }
    }
}

TEST(TextLayouts, HitTestingFollowsTabsAndTheShift)
{
    const std::string data = "a\tbcd\nxy\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 30, 4}, pos);
    (void)grid::Render(*layout, 30, 4); // painting records where each byte starts
    EXPECT_EQ(layout->HitTest(7, 1), 0);
    for (int cell = 8; cell < 15; ++cell)
        EXPECT_EQ(layout->HitTest(cell, 1), 1) << cell; // inside the tab
    EXPECT_EQ(layout->HitTest(15, 1), 2);
    EXPECT_EQ(layout->HitTest(18, 1), 5);            // the line feed
    EXPECT_EQ(layout->HitTest(19, 1), std::nullopt); // right of the last byte
    EXPECT_EQ(layout->HitTest(2, 2), 6);             // the line number: the row's first byte
    EXPECT_EQ(layout->HitTest(7, 0), std::nullopt);  // the header shows no byte here

    DisplayPosition shifted{0, 9, 1};
    layout = grid::Build(data, {DisplayMode::Text, 30, 4}, shifted);
    layout->m_ranges[kSelectionSlot] = {2, 4};
    const auto screen = grid::Render(*layout, 30, 4);
    EXPECT_EQ(layout->HitTest(7, 1), 2 + 1); // display column 9 is 'c'
    EXPECT_EQ(layout->HitTest(8, 1), 4);
    EXPECT_EQ(screen.Cells(1, 7, 2), "cd");
    EXPECT_TRUE(screen.AllPair(1, 7, 1, ColourPair::FirstHighlight + 1)); // 'b' is scrolled out
    EXPECT_TRUE(screen.AllPair(1, 8, 1, ColourPair::White));
}

TEST(TextLayouts, BookmarkedLineNumberIsLightBlue)
{
    const std::string data = "one\ntwo\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 20, 3}, pos);
    layout->MarkBookmark(5);
    const auto screen = grid::Render(*layout, 20, 3);
    EXPECT_TRUE(screen.AllPair(1, 0, 7, ColourPair::Header));
    EXPECT_TRUE(screen.AllPair(2, 0, 7, ColourPair::Bookmark));
}

TEST(TextLayouts, SteppingByLines)
{
    const std::string data = "a\n\nb";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 20, 2}, pos);
    EXPECT_TRUE(layout->Move(pos, 1));
    EXPECT_EQ(pos, (DisplayPosition{2, 0, 2}));
    EXPECT_TRUE(layout->Move(pos, 1));
    EXPECT_EQ(pos, (DisplayPosition{3, 0, 3}));
    EXPECT_TRUE(layout->Move(pos, -1000000));
    EXPECT_EQ(pos, (DisplayPosition{0, 0, 1}));
    EXPECT_TRUE(layout->GoTo(pos, 2));
    EXPECT_EQ(pos, (DisplayPosition{3, 0, 3}));
    EXPECT_TRUE(layout->GoTo(pos, 0));
    EXPECT_EQ(pos, (DisplayPosition{0, 0, 1}));

    // Fewer lines than data rows: the top stays at the top.
    DisplayPosition top;
    auto tall = grid::Build(data, {DisplayMode::Text, 20, 10}, top);
    EXPECT_EQ(tall->MaxTop(), 0);
    EXPECT_TRUE(tall->Move(top, 1));
    EXPECT_EQ(top.nOffset, 0);
}

TEST(TextLayouts, ScrollFigures)
{
    std::string data;
    for (int i = 0; i < 100; ++i)
        data += "line\n"; // 5 bytes a line
    DisplayPosition pos{50, 0, 11};
    auto text = grid::Build(data, {DisplayMode::Text, 20, 5}, pos);
    EXPECT_EQ(text->m_nScrollPos, 10);
    // The average line length is taken over the data rows but one: 20 bytes / 3.
    EXPECT_EQ(text->m_nScrollMax, 75);
    // The empty line at the end of the data counts as the last of four lines.
    EXPECT_EQ(text->MaxTop(), 500 - 3 * 5);
    auto wrap = grid::Build(data, {DisplayMode::Wrap, 20, 5}, pos);
    EXPECT_EQ(wrap->m_nScrollPos, static_cast<int>(50 / (20 / 3.0)));
    EXPECT_EQ(wrap->m_nScrollMax, 75);
    EXPECT_EQ(wrap->MaxTop(), 500 - 3 * 5);

    const std::string empty;
    for (DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        DisplayPosition top;
        auto layout = grid::Build(empty, {mode, 20, 5}, top);
        EXPECT_EQ(layout->m_nScrollPos, 0);
        EXPECT_EQ(layout->m_nScrollMax, 0);
        EXPECT_EQ(layout->m_nDataRows, 0);
    }
}

TEST(TextLayouts, CharColumnClampsItsIndex)
{
    const std::string data = "ab\tc\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 30, 2}, pos);
    (void)grid::Render(*layout, 30, 2); // painting lays the row out
    const auto& row = *layout->m_rows[1];
    EXPECT_EQ(row.CharColumn(-5), 0);
    EXPECT_EQ(row.CharColumn(3), 8);
    EXPECT_EQ(row.CharColumn(5), 10);
    EXPECT_EQ(row.CharColumn(99), 10);
}

// The text column lays out runs between tabs at once; it places every byte and
// cell as laying them out one at a time does, for any shift, width and tab.
TEST(TextLayouts, TheTextColumnPlacesEveryByteAsAByteLoopWould)
{
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int trial = 0; trial < 400; ++trial) {
        std::string bytes;
        const int length = static_cast<int>(next() % 90);
        for (int i = 0; i < length; ++i) {
            const unsigned r = next() % 10;
            bytes += r < 2 ? '\t' : r < 3 ? static_cast<char>(next() % 256) : static_cast<char>('a' + r);
        }
        const int width = static_cast<int>(next() % 40);
        const int tab = 1 + static_cast<int>(next() % 12);
        const std::int64_t shift = static_cast<std::int64_t>(next() % 30);

        // The plain loop: each byte starts where the last one ended.
        std::string cells(static_cast<size_t>(width) + 4, ' ');
        std::vector<std::int64_t> starts;
        bool cut = false;
        std::int64_t j = 0;
        for (const char c : bytes) {
            const auto ch = static_cast<unsigned char>(c);
            const std::int64_t start = j;
            j = ch == 0x09 ? j + tab - j % tab : j + 1;
            if (j - shift > width) {
                cut = true;
                break;
            }
            starts.push_back(static_cast<std::int64_t>(start));
            if (j - shift > 0 && ch >= 0x20 && ch <= 0x7F)
                cells[static_cast<size_t>(j - shift - 1)] = c;
        }

        CTextColumn column(width, tab);
        CDataRow row(nullptr);
        row.offset = 0;
        row.count = length;
        std::string got(static_cast<size_t>(width) + 4, ' ');
        column.FormatRow(row, reinterpret_cast<const unsigned char*>(bytes.data()), shift,
                         reinterpret_cast<unsigned char*>(got.data()));
        const std::string where = "bytes '" + bytes + "' width " + std::to_string(width) + " tab " +
                                  std::to_string(tab) + " shift " + std::to_string(shift);
        EXPECT_EQ(got, cells) << where;
        EXPECT_EQ(row.overflow != 0, cut) << where;
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_EQ(row.CharColumn(static_cast<std::int64_t>(i)), starts[i]) << where << " byte " << i;
        // Every byte after the last one placed starts where laying out stopped.
        EXPECT_EQ(row.CharColumn(length), static_cast<std::int64_t>(j)) << where;
    }
}

// With UTF-8 on, Text and Wrap rows show each printable character in the cells
// it takes; every other byte is a blank cell, as without it.
TEST(TextLayouts, Utf8CharactersTakeTheirCells)
{
    struct Case {
        const char* what;
        DisplayMode mode;
        std::string data;
        std::int64_t shift;
        std::vector<std::string> rows; // the data rows shown, line numbers and all
    };
    const std::string wide = "\xe4\xb8\xad";  // 2 cells
    const std::string other = "\xe6\x96\x87"; // 2 cells
    const std::string emoji = "\xf0\x9f\x98\x80";
    const Case cases[] = {
        {"e acute", DisplayMode::Text, "caf\xc3\xa9!\n", 0, {"00001  caf\xc3\xa9!"}},
        {"wide characters", DisplayMode::Text, wide + other + "x\n", 0, {"00001  " + wide + other + "x"}},
        {"an emoji", DisplayMode::Text, emoji + "x\n", 0, {"00001  " + emoji + "x"}},
        {"a combining mark stays with its letter", DisplayMode::Text, "e\xcc\x81t\n", 0, {"00001  e\xcc\x81t"}},
        {"a tab after a wide character", DisplayMode::Text, wide + "\tx\n", 0, {"00001  " + wide + "      x"}},
        {"a lone continuation byte",
         DisplayMode::Text,
         "a\x80"
         "b\n",
         0,
         {"00001  a b"}},
        {"an overlong slash",
         DisplayMode::Text,
         "a\xc0\xaf"
         "b\n",
         0,
         {"00001  a  b"}},
        {"a surrogate",
         DisplayMode::Text,
         "a\xed\xa0\x80"
         "b\n",
         0,
         {"00001  a   b"}},
        {"a sequence cut by the end of the file", DisplayMode::Text, "ab\xe4\xb8", 0, {"00001  ab"}},
        {"a wide character at the last cell wraps",
         DisplayMode::Wrap,
         "123456789" + wide + "\n",
         0,
         {"00001  123456789", "       " + wide}},
        {"a shift that cuts a wide character", DisplayMode::Text, wide + other + "x\n", 1, {"00001   " + other + "x"}},
    };
    for (const Case& c : cases) {
        DisplayPosition pos;
        pos.nShift = c.shift;
        auto layout = grid::Build(c.data, {c.mode, 18, 1 + static_cast<int>(c.rows.size()), 8, false, true}, pos);
        const grid::Screen screen = grid::Render(*layout, 18, 1 + static_cast<int>(c.rows.size()));
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(screen.shown[r + 1].substr(0, c.rows[r].size()), c.rows[r]) << c.what << ", row " << r;
    }
}

// A wide character that does not fit a Text row is cut, and the row is marked
// as for any byte that does not fit.
TEST(TextLayouts, Utf8WideCharacterCutAtTheEdgeMarksTheRow)
{
    const std::string data = "123456789\xe4\xb8\xad\n";
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 18, 2, 8, false, true}, pos);
    (void)grid::Render(*layout, 18, 2);
    EXPECT_EQ(layout->m_rows[1]->overflow, 1);
    DisplayPosition plain;
    auto bytes = grid::Build(data, {DisplayMode::Text, 18, 2, 8, false, false}, plain);
    (void)grid::Render(*bytes, 18, 2);
    EXPECT_EQ(bytes->m_rows[1]->overflow, 1); // three blanks do not fit either
}

// Every byte of a character hits its cells, and a click there takes its first
// byte; a selection of any of its bytes highlights it whole.
TEST(TextLayouts, Utf8HitTestsAndSelectionsTakeWholeCharacters)
{
    const std::string data = "a\xe4\xb8\xad"
                             "b\xc3\xa9\xcc\x81"
                             "c\n"; // a, wide, b, e acute + mark, c
    DisplayPosition pos;
    auto layout = grid::Build(data, {DisplayMode::Text, 30, 2, 8, false, true}, pos);
    (void)grid::Render(*layout, 30, 2);
    const int text = layout->m_columns[1]->m_nStart;
    const std::optional<std::int64_t> expected[] = {0, 1, 1, 4, 5, 9};
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_EQ(layout->HitTest(text + cell, 1), expected[cell]) << "cell " << cell;

    for (const auto& [first, end] : {std::pair{2, 3}, std::pair{3, 4}, std::pair{1, 2}}) {
        layout->m_ranges[kSelectionSlot] = {first, end};
        const grid::Screen screen = grid::Render(*layout, 30, 2);
        const int pair = screen.Pair(1, text + 1);
        EXPECT_NE(pair, screen.Pair(1, text)) << "bytes " << first << ".." << end;
        EXPECT_EQ(screen.Pair(1, text + 2), pair) << "both cells of the wide character";
        EXPECT_NE(screen.Pair(1, text + 3), pair) << "b stays out";
    }
    // A selection of the mark alone highlights the letter it marks.
    layout->m_ranges[kSelectionSlot] = {7, 9};
    const grid::Screen screen = grid::Render(*layout, 30, 2);
    EXPECT_NE(screen.Pair(1, text + 4), screen.Pair(1, text + 3));
    EXPECT_NE(screen.Pair(1, text + 4), screen.Pair(1, text + 5));
}

// Line shapes for Wrap mode's largest top: lines without line feeds, long lines
// with tabs among short ones, characters of 0, 1 and 2 cells, bytes that start
// no character, rows of exactly the width.
struct LineShape {
    const char* what;
    std::string data;
};

std::string Repeated(const std::string& piece, size_t bytes)
{
    std::string s;
    while (s.size() < bytes)
        s += piece;
    s.resize(bytes);
    return s;
}

std::vector<LineShape> WrapLineShapes()
{
    const std::string words = "lorem ipsum dolor sit amet\tconsectetur adipiscing elit ";
    const std::string utf8 = "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xe2\x82\xac\t\xf0\x9f\x98\x80x\xcc\x81y ";
    return {
        {"no line feed, words and tabs", Repeated(words, 1501)},
        {"no line feed, one letter", std::string(1200, 'x')},
        {"no line feed, tabs only", std::string(700, '\t')},
        {"a long line with tabs, then short lines", Repeated(words, 1300) + "\nab\n\tc\n\n"},
        {"short lines, then a long line with tabs", "one\ntwo\n\n" + Repeated(words, 1300)},
        {"a long line and its line feed", Repeated(words, 1200) + "\n"},
        {"UTF-8 characters without line feeds", Repeated(utf8, 2000)},
        {"UTF-8 characters cut at the end", Repeated(utf8, 1500) + "\xe6\x97"},
        {"marks of no cells at the end", "abc" + Repeated("\xcc\x81", 1500)},
        {"bytes that start no character", Repeated("ab\x80\xc0\xaf\xc2\x85\xed\xa0\x80\xff\t", 1300)},
        {"lines of 72 and 144 bytes", Repeated(std::string(72, 'a') + "\n" + std::string(144, 'b') + "\n", 1500)},
        {"NUL and high bytes", Repeated(std::string("a\0\xe9\xff\tb", 6), 1500)},
        {"shorter than a window", "hi\n"},
        {"one line feed", "\n"},
        {"empty", ""},
    };
}

std::unique_ptr<CLineLayout> BuildWrap(const std::string& data, int cols, int rows, bool utf8, DisplayPosition& pos,
                                       CLineFeedMemo* memo, CWrappedRowMemo* rowMemo)
{
    auto layout = grid::MakeLayout(DisplayMode::Wrap, data);
    layout->SetTabSize(4);
    layout->SetGeometry(cols, rows, 1, 1);
    layout->m_bUtf8 = utf8;
    layout->m_pMemo = memo;
    layout->m_pRowMemo = rowMemo;
    layout->Build(pos);
    return layout;
}

// Wrap mode knows the largest top only when a top goes past a floor of it; what
// every top, move, row and scroll figure comes to is still exactly what
// stepping back from the end byte by byte gives, for every line shape, width
// and window height, with UTF-8 Text on and off, and whether the largest top
// was asked for first or not.
TEST(WrapLayout, TopsStopAtTheLargestTopThatSteppingBackFromTheEndGives)
{
    for (const LineShape& shape : WrapLineShapes()) {
        const auto* d = reinterpret_cast<const unsigned char*>(shape.data.data());
        const auto length = static_cast<std::int64_t>(shape.data.size());
        const auto lineOf = [&](std::int64_t o) { return 1 + reference::CountNewlines(d, length, 0, o); };
        for (const bool utf8 : {false, true}) {
            // The memos live through all the layouts of the data, as a window keeps them.
            CLineFeedMemo memo;
            CWrappedRowMemo rowMemo;
            for (const int cols : {1, 10, 11, 17, 80, 81, 250}) {
                for (const int rows : {1, 2, 3, 25}) {
                    const int w = std::max(cols - 8, 2);
                    const std::int64_t maxTop =
                        length + reference::StepWrappedRows(d, length, w, length, 2 - rows, utf8);
                    const std::string where = std::string(shape.what) + (utf8 ? ", UTF-8, " : ", ") +
                                              std::to_string(cols) + " x " + std::to_string(rows);
                    const std::int64_t tops[] = {0,      1,          length / 3, maxTop - w - 1, maxTop - 1,
                                                 maxTop, maxTop + 1, length - 1, length};
                    for (const std::int64_t asked : tops) {
                        const std::int64_t top = std::clamp<std::int64_t>(asked, 0, length);
                        for (const bool askedFirst : {false, true}) {
                            DisplayPosition pos{top, 0, lineOf(top)};
                            auto layout = BuildWrap(shape.data, cols, rows, utf8, pos, &memo, &rowMemo);
                            const std::string at = where + ", top " + std::to_string(top);
                            if (askedFirst) {
                                ASSERT_EQ(layout->MaxTop(), maxTop) << at;
                            }
                            // The rows, from the top as given, and the scroll figures they make.
                            std::int64_t off = top;
                            int dataRows = 0;
                            for (int r = 1; r < layout->m_nRows; ++r) {
                                const CDisplayRow& row = *layout->m_rows[static_cast<size_t>(r)];
                                const std::int64_t next = off + reference::StepWrappedRows(d, length, w, off, 1, utf8);
                                ASSERT_EQ(row.count, next - off) << at << ", row " << r;
                                if (next > off) {
                                    ASSERT_EQ(row.offset, off) << at << ", row " << r;
                                    ++dataRows;
                                }
                                off = next;
                            }
                            const double a =
                                std::max((static_cast<double>(off) - top) / std::max(1, dataRows - 1), 1.0);
                            ASSERT_EQ(layout->m_nScrollPos, static_cast<std::int64_t>(top / a)) << at;
                            ASSERT_EQ(layout->m_nScrollMax, static_cast<std::int64_t>(length / a)) << at;

                            // Built, the top goes to the start of its row, no further than the largest top.
                            const std::int64_t settled = std::min<std::int64_t>(
                                top + reference::StepWrappedRows(d, length, w, top, 0, utf8), maxTop);
                            ASSERT_EQ(pos, (DisplayPosition{settled, 0, lineOf(settled)})) << at;
                            for (const std::int64_t target : tops) {
                                DisplayPosition moved = pos;
                                EXPECT_TRUE(layout->MoveTo(moved, target));
                                const std::int64_t expected = std::clamp<std::int64_t>(target, 0, maxTop);
                                ASSERT_EQ(moved, (DisplayPosition{expected, 0, lineOf(expected)}))
                                    << at << ", to " << target;
                            }
                            for (const int count : {-3, -1, 1, 3, 24}) {
                                DisplayPosition moved = pos;
                                layout->Move(moved, count);
                                const std::int64_t expected = std::clamp<std::int64_t>(
                                    settled + reference::StepWrappedRows(d, length, w, settled, count, utf8), 0,
                                    maxTop);
                                ASSERT_EQ(moved.nOffset, expected) << at << ", by " << count;
                            }
                            DisplayPosition end = pos;
                            EXPECT_TRUE(layout->MoveToEnd(end));
                            ASSERT_EQ(end, (DisplayPosition{maxTop, 0, lineOf(maxTop)})) << at;
                            ASSERT_EQ(layout->MaxTop(), maxTop) << at;
                        }
                    }
                }
            }
        }
    }
}

// The units a selection snaps to are the ones a row lays out: the bytes that
// share a start column. Random text of characters, marks (also at a line's
// start), tabs, line feeds and broken sequences, in whole lines of Text mode
// and in Wrap rows wide enough for a tab after marks that start a line.
TEST(TextLayouts, CharacterUnitsAreTheUnitsTheRowsLayOut)
{
    static const char* const kPieces[] = {
        "a",    "\t",       "\n",      "\xc3\xa9", "\xe6\x97\xa5", "\xcc\x81", "\xe2\x83\x9d", "\xf0\x9f\x98\x80",
        "\x80", "\xe6\x97", "\xc2\x85"};
    std::uint32_t seed = 2024;
    const auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int trial = 0; trial < 400; ++trial) {
        std::string data;
        const int pieces = 1 + static_cast<int>(next() % 60);
        for (int i = 0; i < pieces; ++i)
            data += kPieces[next() % std::size(kPieces)];
        const bool wrap = trial % 2 == 0;
        // Text rows wide enough for any line of these pieces: none is cut.
        const int cols = wrap ? 16 + static_cast<int>(next() % 20) : 8 + 8 * 60 + 1;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        const auto length = static_cast<std::int64_t>(data.size());
        DisplayPosition pos;
        // Rows enough for every byte to be on one: each takes one at least.
        const int rows = 2 + length;
        auto layout =
            grid::Build(data, {wrap ? DisplayMode::Wrap : DisplayMode::Text, cols, rows, 8, false, true}, pos);
        (void)grid::Render(*layout, cols, rows);
        std::int64_t covered = 0;
        for (int r = 1; r < layout->m_nRows; ++r) {
            const CDisplayRow& row = *layout->m_rows[static_cast<size_t>(r)];
            for (std::int64_t i = 0; i < row.count; ++i) {
                std::int64_t first = i;
                while (first > 0 && row.CharColumn(first - 1) == row.CharColumn(i))
                    --first;
                std::int64_t end = i + 1;
                while (end < row.count && row.CharColumn(end) == row.CharColumn(i))
                    ++end;
                EXPECT_EQ(CharacterUnitAt(bytes, length, row.offset + i),
                          (HighlightRange{row.offset + first, row.offset + end}))
                    << "byte " << row.offset + i << " of " << testing::PrintToString(data) << ", " << cols << " columns"
                    << (wrap ? ", Wrap" : ", Text");
            }
            if (row.count > 0)
                covered = row.offset + row.count;
        }
        ASSERT_EQ(covered, length) << "every byte laid out";
    }
    // Outside the data, and without it: one byte.
    EXPECT_EQ(CharacterUnitAt(nullptr, 0, 3), (HighlightRange{3, 4}));
    const std::string mark = "\xcc\x81";
    EXPECT_EQ(CharacterUnitAt(reinterpret_cast<const unsigned char*>(mark.data()), 2, 2), (HighlightRange{2, 3}));
    EXPECT_EQ(CharacterUnitAt(reinterpret_cast<const unsigned char*>(mark.data()), 2, 1), (HighlightRange{0, 2}));
}

} // namespace

/*
 * Drives a CFileDisplay through the calls behind its selection, copy and jump keys, then compares
 * the selection's ends, the scroll position and the clipboard with values worked out by hand. The
 * fixture owns a fake window, the display over it and the bytes on show. A test sets its options,
 * calls Show, usually writes the anchor and free end straight into the display's fields, takes its
 * steps and paints again, because rows and columns are read back from the layout. Tables of cases
 * run through one display, so Show has to undo what the case before left behind.
 */
#include "engine/CharacterUnit.h"
#include "engine/FileDisplay.h"
#include "engine/TextCells.h"
#include "platform/TextGridDeviceContext.h"
#include "support/FakeViewWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A window of 80 x 25 one-pixel cells: a header row and 24 data rows.
class KeySelectionTest : public ::testing::Test {
protected:
    KeySelectionTest() : display(&window) {}

    // Options such as UTF-8, tab size, bytes per row and the window's size are set before this
    // call, so that its closing paint lays the rows out with them. A test that changes the
    // position or the ends afterwards paints again before it reads the layout.
    void Show(const std::string& bytes, DisplayMode mode)
    {
        // Assigned first, because the display is handed a pointer into this member and not into
        // the caller's string, which may be a temporary.
        data = bytes;
        display.SetData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::int64_t>(data.size()),
                        CFileStatus{});
        // The display is reused from case to case, so an old scroll position or selection would
        // otherwise carry over and spoil the expected tops and ends.
        display.m_pos = {};
        display.ClearSelection();
        display.SetMode(mode);
        Paint();
    }
    void Paint()
    {
        // What is drawn is thrown away with the context; the paint is wanted for the layout it
        // leaves in the display. The client rectangle starts at 0,0, so its right and bottom serve
        // as width and height.
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        display.DrawWindow(dc);
    }
    // Depends on the mode and the window's width, so a test reads it after Show and scales its
    // expected offsets by it.
    [[nodiscard]] std::int64_t RowWidth() const { return display.m_pLayout->m_nRowWidth; }
    // The first key of a kind that a case presses: a character (Shift+Left or
    // Right), a row (Shift+Up or Down) or a page.
    enum Key { Chars, Rows, Pages };
    // The sign of the count gives the direction: negative is left, up or a page back.
    void Press(Key key, int count)
    {
        if (key == Chars)
            display.ExtendSelection(count);
        else if (key == Rows)
            display.ExtendSelectionByRows(count);
        else
            display.ExtendSelectionByPages(count);
    }
    // Whether a cell of the data column in the rows the window shows whole
    // hits a byte of the free end's character, as a click there would.
    [[nodiscard]] bool FreeEndOnView() const
    {
        const CLineLayout& layout = *display.m_pLayout;
        // The whole character counts and not just the byte at the free end, so one visible cell of
        // a wide character is enough to find it.
        const HighlightRange unit = CharacterUnitAt(reinterpret_cast<const unsigned char*>(data.data()),
                                                    static_cast<std::int64_t>(data.size()), display.m_nSelEnd);
        // The gutter takes the window's last column.
        for (int y = 1; y < std::min(layout.m_nRows, window.client.bottom); ++y) {
            // Column 1 of the layout holds the data. Row 0 is the header, which is why the rows
            // above start from 1, and the last cell is left out on the right.
            for (int x = layout.m_columns[1]->m_nStart; x < window.client.right - 1; ++x) {
                const std::optional<std::int64_t> hit = layout.HitTest(x, y);
                if (hit && *hit >= unit.first && *hit < unit.end)
                    return true;
            }
        }
        return false;
    }

    // Declared before the display, which is built with its address: members are constructed in
    // this order and destroyed in reverse, so the window outlives the display.
    CFakeViewWindow window;
    CFileDisplay display;
    // Also the reference the tests compare with: selected text and character bounds are worked out
    // from these bytes.
    std::string data;
};

std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(1000 + i) + "\n"; // 10 bytes a line
    return text;
}

// One step of the keys: rows (Shift+Up/Down) or pages (Shift+PgUp/PgDn).
struct Step {
    bool pages;
    std::int64_t count;
};

// An offset in a case: `bytes` plus `rows` rows of the mode's row width, so
// that Raw, Hex and Wrap cases read the same whatever the width.
struct At {
    // With rows of 72 bytes, {5, 1} is offset 77. A negative value marks a top row whose exact
    // offset the case does not give.
    std::int64_t bytes;
    std::int64_t rows = 0;
};

struct Case {
    const char* what;
    DisplayMode mode;
    std::string data;
    std::int64_t end; // anchor and free end before the steps
    std::vector<Step> steps;
    At expectedEnd;
    At expectedTop; // the top row's first byte after them
};

// Each case puts both ends on one byte, takes its steps and checks that the anchor has stayed,
// where the free end went and which row is at the top. A step that would leave the data stops at
// its first or last byte.
TEST_F(KeySelectionTest, RowAndPageStepsKeepTheFreeEndInsideTheDataAndOnView)
{
    const std::string bytes(2000, 'b');
    // Lines of 11, 3, 1, 15 and 4 bytes.
    const std::string uneven = "0123456789\nab\n\nlong line here\nlast";
    // The line feed is byte 200 and "end" is bytes 201 to 203. In rows of 72 the long line takes
    // three, from 0, 72 and 144, the last with 57 bytes. Three rows down from byte 5 is thus the
    // row "end", too short for column 5, so the free end stops at 203.
    const std::string longLine = std::string(200, 'x') + "\nend";
    const Case cases[] = {
        {"raw: a row down keeps the column", DisplayMode::Raw, bytes, 5, {{false, 1}}, {5, 1}, {0}},
        {"raw: up from the first row goes to the first byte", DisplayMode::Raw, bytes, 5, {{false, -1}}, {0}, {0}},
        {"raw: up at the first byte stays", DisplayMode::Raw, bytes, 0, {{false, -1}}, {0}, {0}},
        {"raw: down from the last row goes to the last byte",
         DisplayMode::Raw,
         bytes,
         1998,
         {{false, 1}},
         {1999},
         {-1}},
        {"raw: a page down is 24 rows and scrolls a row", DisplayMode::Raw, bytes, 5, {{true, 1}}, {5, 24}, {0, 1}},
        {"raw: a page back shows the end's row at the top",
         DisplayMode::Raw,
         bytes,
         5,
         {{true, 1}, {true, -1}},
         {5},
         {0}},
        {"raw: the last row on view, then one below it",
         DisplayMode::Raw,
         bytes,
         5,
         {{false, 23}, {false, 1}},
         {5, 24},
         {0, 1}},
        {"hex: a row down is the hex row", DisplayMode::Hex, bytes, 3, {{false, 2}}, {3, 2}, {0}},
        {"hex: pages past the end, then a row further",
         DisplayMode::Hex,
         bytes,
         3,
         {{true, 99}, {false, 1}},
         {1999},
         {-1}},
        {"text: onto the line feed of a shorter line", DisplayMode::Text, uneven, 7, {{false, 1}}, {13}, {0}},
        {"text: onto an empty line's line feed", DisplayMode::Text, uneven, 13, {{false, 1}}, {14}, {0}},
        {"text: from an empty line to a line's start", DisplayMode::Text, uneven, 14, {{false, 1}}, {15}, {0}},
        {"text: onto the last line's last byte", DisplayMode::Text, uneven, 20, {{false, 1}}, {33}, {0}},
        {"text: down on the last line goes to the last byte", DisplayMode::Text, uneven, 30, {{false, 1}}, {33}, {0}},
        {"text: up keeps the distance into the line", DisplayMode::Text, uneven, 31, {{false, -1}}, {16}, {0}},
        {"text: up on the first line goes to byte 0", DisplayMode::Text, uneven, 3, {{false, -1}}, {0}, {0}},
        {"text: 30 lines down scrolls by lines", DisplayMode::Text, Lines(100), 2, {{false, 30}}, {302}, {70}},
        {"text: a page down and back", DisplayMode::Text, Lines(100), 2, {{true, 1}, {true, -1}}, {2}, {0}},
        {"text: a page up from the end of the file",
         DisplayMode::Text,
         Lines(100),
         995,
         {{false, 0}, {true, -1}},
         {755},
         {750}},
        {"wrap: a row down inside a wrapped line", DisplayMode::Wrap, longLine, 5, {{false, 1}}, {5, 1}, {0}},
        {"wrap: the line's last row is shorter", DisplayMode::Wrap, longLine, 5, {{false, 2}}, {5, 2}, {0}},
        {"wrap: onto the last line", DisplayMode::Wrap, longLine, 5, {{false, 3}}, {203}, {0}},
        {"wrap: back up over the wrapped rows", DisplayMode::Wrap, longLine, 202, {{false, -2}}, {1, 1}, {0}},
    };
    for (const Case& c : cases) {
        Show(c.data, c.mode);
        // Both ends are inclusive, so equal ends select one byte. Writing them directly skips the
        // first key step, which would start a selection at the top row instead of moving one.
        display.m_nSelAnchor = display.m_nSelEnd = c.end;
        for (const Step& step : c.steps) {
            if (step.pages)
                display.ExtendSelectionByPages(step.count);
            else
                display.ExtendSelectionByRows(step.count);
        }
        Paint();
        // Read after the paint in the case's own mode, since Raw, Hex and Wrap rows differ in
        // width.
        const std::int64_t w = RowWidth();
        EXPECT_EQ(display.m_nSelAnchor, c.end) << c.what;
        EXPECT_EQ(display.m_nSelEnd, c.expectedEnd.bytes + c.expectedEnd.rows * w) << c.what;
        // Cases that end on the last byte give -1 here: their top depends on the row width, so
        // they rely on the check of the rows below.
        if (c.expectedTop.bytes >= 0) {
            EXPECT_EQ(display.TopRowFirstByte(), c.expectedTop.bytes + c.expectedTop.rows * w) << c.what;
        }
        // Whatever the steps, the free end's row is one the window shows whole.
        const auto& rows = display.m_pLayout->m_rows;
        bool shown = false;
        // Entry 0 is the header and entries 1 to 24 are the data rows of a window 25 cells high.
        // The size test covers data with fewer rows than that. A row holds the bytes from its
        // offset up to, but not including, offset + count.
        for (size_t i = 1; i < rows.size() && i < 25; ++i)
            shown =
                shown || (rows[i]->offset <= display.m_nSelEnd && display.m_nSelEnd < rows[i]->offset + rows[i]->count);
        EXPECT_TRUE(shown) << c.what;
    }
}

// The first step ignores its direction and size: a row up or a character left also leaves both
// ends on the top row's first byte. From the second step on the free end moves and the anchor
// stays.
TEST_F(KeySelectionTest, WithoutASelectionTheFirstStepStartsOneOnTheTopRowsFirstByte)
{
    const struct {
        DisplayMode mode;
        void (*step)(CFileDisplay& display);
    } cases[] = {
        {DisplayMode::Raw, [](CFileDisplay& d) { d.ExtendSelectionByRows(1); }},
        {DisplayMode::Hex, [](CFileDisplay& d) { d.ExtendSelectionByRows(-1); }},
        {DisplayMode::Text, [](CFileDisplay& d) { d.ExtendSelectionByPages(1); }},
        {DisplayMode::Wrap, [](CFileDisplay& d) { d.ExtendSelection(-1); }},
        {DisplayMode::Text, [](CFileDisplay& d) { d.ExtendSelection(1); }},
    };
    for (const auto& c : cases) {
        Show(Lines(1000), c.mode);
        // Scrolling two lines down makes the top row's first byte differ from byte 0, so a
        // selection begun at the start of the data would be noticed. It also leaves bytes above
        // for the cases that step backwards.
        display.VScroll(ScrollCode::LineDown, 0);
        display.VScroll(ScrollCode::LineDown, 0);
        Paint();
        // Taken before the step, as a step may scroll the window and change the answer.
        const std::int64_t top = display.TopRowFirstByte();
        ASSERT_GT(top, 0);
        c.step(display);
        EXPECT_EQ(display.m_nSelAnchor, top) << static_cast<int>(c.mode);
        EXPECT_EQ(display.m_nSelEnd, top) << static_cast<int>(c.mode);
        // The next step moves the free end.
        c.step(display);
        // The cases move by different amounts and in both directions, so this asks just that the
        // end has moved.
        EXPECT_NE(display.m_nSelEnd, top) << static_cast<int>(c.mode);
        EXPECT_EQ(display.m_nSelAnchor, top) << static_cast<int>(c.mode);
    }
    // In empty data there is nothing to start on.
    Show("", DisplayMode::Raw);
    // All three kinds of step are tried, because each could start a selection by itself.
    display.ExtendSelectionByRows(1);
    display.ExtendSelection(1);
    display.ExtendSelectionByPages(-1);
    EXPECT_FALSE(display.HasSelection());
}

// Selecting all puts the free end on the last byte, yet the window must not follow it there as it
// does for the key steps. The position is therefore compared from before to after, with a paint
// between.
TEST_F(KeySelectionTest, SelectAllTakesEveryByteAndLeavesTheWindowWhereItIs)
{
    Show(Lines(100), DisplayMode::Text);
    display.VScroll(ScrollCode::PageDown, 0);
    Paint();
    const DisplayPosition before = display.m_pos;
    display.SelectAll();
    Paint();
    EXPECT_EQ(display.m_pos, before);
    // 100 lines of 10 bytes each.
    EXPECT_EQ(display.SelectionLength(), 1000);
    EXPECT_EQ(display.SelectedText(), data);
    display.CopySelection();
    EXPECT_EQ(window.clipboard, data);

    // An empty file has nothing to select, and Copy copies nothing.
    Show("", DisplayMode::Hex);
    display.SelectAll();
    EXPECT_FALSE(display.HasSelection());
    EXPECT_EQ(display.SelectionLength(), 0);
    // The number of writes is compared, and not the text, because the clipboard still holds the
    // earlier copy and a write of the same or of empty text should count as well.
    const int sets = window.clipboardSets;
    display.CopySelection();
    display.CopySelectionAsHex();
    EXPECT_EQ(window.clipboardSets, sets);
}

TEST_F(KeySelectionTest, CopyAsHexTakesTheSelectedBytesAsHexText)
{
    // The length is given because the bytes include a zero, at which a string built from the
    // literal alone would end after four. The offsets are 0 for 41 up to 5 for ff.
    Show(std::string("AB\r\n\0\xff", 6), DisplayMode::Hex);
    const struct {
        std::int64_t anchor;
        std::int64_t end;
        const char* text;
    } cases[] = {
        {0, 3, "41 42 0d 0a"},
        {5, 1, "42 0d 0a 00 ff"}, // made backwards: still in file order
        {4, 4, "00"},
    };
    for (const auto& c : cases) {
        // An anchor of 5 and an end of 1 select bytes 1 to 5, both included, so five bytes are
        // copied, from 42 to ff.
        display.m_nSelAnchor = c.anchor;
        display.m_nSelEnd = c.end;
        display.CopySelectionAsHex();
        EXPECT_EQ(window.clipboard, c.text);
    }
    const int sets = window.clipboardSets;
    display.ClearSelection();
    display.CopySelectionAsHex();
    EXPECT_EQ(window.clipboardSets, sets);
}

// A jump selects the one byte asked for and drops any sideways shift. Its row goes to the top
// unless the data ends too soon below it, when the top stops at its largest position.
TEST_F(KeySelectionTest, GotoOffsetPutsTheRowOfTheByteAtTheTopAndSelectsIt)
{
    const std::string bytes(5000, 'b');
    const std::string lines = Lines(500);
    const std::string longLine = std::string(2000, 'x') + "\n" + Lines(50);
    struct Case {
        const char* what;
        DisplayMode mode;
        // A reference, so the string named must outlive the table; the three used are locals
        // declared above it.
        const std::string& data;
        std::int64_t offset;
        At top; // the top row's first byte after the jump
    };
    const Case cases[] = {
        {"raw: the row's first byte", DisplayMode::Raw, bytes, 1000, {-1}},
        {"hex: a row's first byte itself", DisplayMode::Hex, bytes, 160, {-1}},
        {"hex: inside a row", DisplayMode::Hex, bytes, 175, {-1}},
        {"text: the line's start", DisplayMode::Text, lines, 2345, {2340}},
        {"text: the line feed ends its own line", DisplayMode::Text, lines, 2349, {2340}},
        {"wrap: the wrapped row's start", DisplayMode::Wrap, longLine, 1000, {-1}},
        {"text: the last line, the top kept at the largest", DisplayMode::Text, lines, 4999, {4770}},
        {"raw: byte 0", DisplayMode::Raw, bytes, 0, {0}},
    };
    for (const Case& c : cases) {
        Show(c.data, c.mode);
        // Set to something other than 0, or the check that the jump clears it could not fail.
        display.m_pos.nShift = 3; // the jump shows the byte without a shift
        display.GotoOffset(c.offset);
        Paint();
        const std::int64_t w = RowWidth();
        EXPECT_EQ(display.m_pos.nShift, 0) << c.what;
        EXPECT_EQ(display.m_nSelAnchor, c.offset) << c.what;
        EXPECT_EQ(display.m_nSelEnd, c.offset) << c.what;
        const std::int64_t top = display.TopRowFirstByte();
        if (c.top.bytes >= 0) {
            EXPECT_EQ(top, c.top.bytes + c.top.rows * w) << c.what;
        } else {
            // The byte's row, whatever the width: it starts within a row of the byte.
            EXPECT_LE(top, c.offset) << c.what;
            // Together with the line before, top <= offset < top + w: a top row of w bytes holds
            // the byte. For byte 1000 in rows of 72 the top would be 936, as 936 + 72 is 1008.
            EXPECT_GT(top + w, c.offset) << c.what;
            EXPECT_EQ(display.m_pLayout->m_rows[1]->offset, top) << c.what;
        }
    }
}

// The cells the keys count agree with the row the window draws: the column a
// byte starts in, and the byte a click on each cell selects.
TEST_F(KeySelectionTest, TextCellsAreTheCellsOfTheDrawnRow)
{
    // CTextCells works out cells from the bytes alone, while the drawn row has its own idea of
    // them. The key steps are right just as long as both agree, so the cases mix tabs, wide
    // characters, combining marks and broken sequences.
    const struct {
        const char* what;
        DisplayMode mode;
        bool utf8;
        int tabSize;
        std::string line;
    } cases[] = {
        {"plain bytes", DisplayMode::Text, false, 8, "abc def"},
        {"tabs of 8", DisplayMode::Text, false, 8, "a\tbc\t\td\t"},
        {"tabs of 3", DisplayMode::Text, false, 3, "\tab\tc\t\tx"},
        {"high bytes, UTF-8 off", DisplayMode::Wrap, false, 8, "\xe6\x97\xa5\xc3\xa9x"},
        {"2, 3 and 4 bytes", DisplayMode::Text, true, 8, "a\xc3\xa9\xe6\x97\xa5b\xf0\x9f\x98\x80c\t\xe8\xaa\x9e"},
        {"invalid and cut sequences", DisplayMode::Wrap, true, 8, "\xff\xc3z\xe6\x97\x80\x80\xed\xa0\x80q"},
        {"marks, leading and trailing", DisplayMode::Text, true, 8, "\xcc\x81xe\xcc\x81\xcc\x88\ty\xe6\x97\xa5"},
        {"tabs among wide characters", DisplayMode::Text, true, 4, "\xe6\x97\xa5\t\xe6\x97\xa5\xe6\x97\xa5\tz"},
    };
    // Wide enough for every line in the table to fit on one row, in Wrap mode too; the check of
    // row.count below stops the test if one does not.
    window.client = Rect{0, 0, 120, 25};
    for (const auto& c : cases) {
        display.SetUtf8(c.utf8);
        display.SetTabSize(c.tabSize);
        Show(c.line + "\n", c.mode);
        const CLineLayout& layout = *display.m_pLayout;
        const CDisplayRow& row = *layout.m_rows[1];
        ASSERT_EQ(row.count, static_cast<std::int64_t>(data.size())) << c.what;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        const CTextCells cells(bytes, {0, row.count}, c.tabSize, c.utf8);
        for (std::int64_t i = 0; i < row.count; ++i)
            EXPECT_EQ(cells.SpanOf(i).column, row.CharColumn(i)) << c.what << ", byte " << i;
        // Any byte of a character is as good an answer as another, so hits are compared by the
        // range of the character they fall in. With UTF-8 off each byte stands alone.
        const auto unit = [&](std::int64_t offset) {
            return c.utf8 ? CharacterUnitAt(bytes, row.count, offset) : HighlightRange{offset, offset + 1};
        };
        const int text = layout.m_columns[1]->m_nStart;
        // The row's last byte is its line feed, so its column is the last cell to try. For
        // "a\tbc\t\td\t" with tabs of 8, d is in column 24, the last tab ends at 31 and the line
        // feed is in column 32, which makes 33 cells.
        for (std::int64_t cell = 0; cell < row.CharColumn(row.count - 1) + 1; ++cell) {
            const std::optional<std::int64_t> hit = layout.HitTest(text + static_cast<int>(cell), 1);
            ASSERT_TRUE(hit.has_value()) << c.what << ", cell " << cell;
            EXPECT_EQ(unit(cells.ByteAt(cell)), unit(*hit)) << c.what << ", cell " << cell;
        }
        // Past the row's cells, its last byte.
        EXPECT_EQ(cells.ByteAt(1000), row.count - 1) << c.what;
    }
}

// A step of the keys in Text and Wrap mode takes the free end's character
// onto the window sideways too, scrolling no further than that; Wrap rows
// never scroll, and Raw and Hex rows wider than the window start later or
// earlier to bring the byte in.
TEST_F(KeySelectionTest, TheWindowFollowsTheFreeEndSideways)
{
    // 1200 bytes without a line feed, far wider than the window. Being plain digits, their byte
    // and cell numbers within a line are the same.
    std::string digits;
    for (int i = 0; i < 120; ++i)
        digits += "0123456789";
    const std::string longLines = digits + "\n" + digits + "\n" + "short\n" + digits + "\n";
    // The wide character is bytes 200 to 202 but cells 200 and 201, so the window has to reach
    // cell 202 to show it whole.
    const std::string wideAtEdge = std::string(200, 'a') + "\xe6\x97\xa5z\n";
    const std::string tabs = std::string(100, 'a') + "\t\tb\n";
    const std::string bytes(2000, 'b');
    // Cells (bytes in Raw and Hex mode) plus `widths` times the cells of a row
    // the window shows.
    struct Shift {
        // {-1, 1} is the last cell on view when nothing is shifted, and {202, -1} is the shift
        // that makes cell 201 the last one. The same form gives the ends' byte offsets.
        std::int64_t cells;
        std::int64_t widths = 0;
    };
    struct Case {
        const char* what;
        DisplayMode mode;
        bool utf8;
        int bytesPerRow;
        const std::string& data;
        Shift shift; // the window's before the steps
        Shift end;   // the anchor and free end before them
        std::vector<std::pair<Key, int>> steps;
        Shift expectedShift;
    };
    const std::int64_t next = static_cast<std::int64_t>(digits.size()) + 1; // line 2's first byte
    const std::int64_t shortLine = 2 * next;
    // Take the step down onto the short line: the end is in column 700 of the second line and the
    // shift is 650. The row below has its line feed in column 5, left of the window, so the shift
    // falls to 5 and no further. In the raw case that goes left from byte 64, the end becomes 63;
    // rows of 32 that start at byte 31 have 63 as a row's first byte, hence the shift of 31.
    const Case cases[] = {
        {"text: right over the edge scrolls a cell",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {0},
         {-1, 1},
         {{Chars, 1}},
         {1}},
        {"text: right on view does not scroll", DisplayMode::Text, false, 0, longLines, {5}, {10}, {{Chars, 3}}, {5}},
        {"text: left over the edge far right",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {700},
         {700},
         {{Chars, -1}},
         {699}},
        {"text: down far right keeps the shift",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {650},
         {700},
         {{Rows, 1}},
         {650}},
        {"text: down onto a short line scrolls back to its end",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {650},
         {next + 700},
         {{Rows, 1}},
         {5}},
        {"text: and down again stays there",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {650},
         {next + 700},
         {{Rows, 1}, {Rows, 1}},
         {5}},
        {"text: up onto a short line",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {650},
         {shortLine + 300},
         {{Rows, -1}},
         {5}},
        {"text: up into a column left of the window",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {650},
         {next + 100},
         {{Rows, -1}},
         {100}},
        {"text: a page up far right keeps the shift",
         DisplayMode::Text,
         false,
         0,
         longLines,
         {650},
         {shortLine + 6 + 700},
         {{Pages, -1}},
         {650}},
        {"text: a wide character at the edge comes in whole",
         DisplayMode::Text,
         true,
         0,
         wideAtEdge,
         {201, -1},
         {199},
         {{Chars, 1}},
         {202, -1}},
        {"text: two tabs past the edge", DisplayMode::Text, false, 0, tabs, {30}, {99}, {{Chars, 2}}, {112, -1}},
        {"wrap: rows never scroll sideways",
         DisplayMode::Wrap,
         false,
         0,
         longLines,
         {0},
         {-1, 1},
         {{Chars, 1}, {Rows, 3}, {Chars, 40}},
         {0}},
        {"raw 32: right over the edge starts the rows a byte later",
         DisplayMode::Raw,
         false,
         32,
         bytes,
         {0},
         {-1, 1},
         {{Chars, 1}},
         {1}},
        {"raw 32: left from a row's start starts them a byte earlier",
         DisplayMode::Raw,
         false,
         32,
         bytes,
         {0},
         {64},
         {{Chars, -1}},
         {31}},
        {"raw 32: up into the bytes before the shift",
         DisplayMode::Raw,
         false,
         32,
         bytes,
         {10},
         {15},
         {{Rows, -1}},
         {5}},
        {"hex 32: right over the edge", DisplayMode::Hex, false, 32, bytes, {0}, {-1, 1}, {{Chars, 1}}, {1}},
        {"hex 32: left from a row's start", DisplayMode::Hex, false, 32, bytes, {0}, {32}, {{Chars, -1}}, {31}},
        {"raw fitted: nothing to scroll", DisplayMode::Raw, false, 0, bytes, {0}, {500}, {{Chars, 90}}, {0}},
    };
    for (const Case& c : cases) {
        // A window narrower than 32 bytes a row in Raw and Hex mode.
        window.client = Rect{0, 0, c.bytesPerRow ? 30 : 80, 25};
        // Zero lets the row fit the window, so there is nothing to scroll; 32 makes rows wider
        // than the 30 cells.
        display.SetBytesPerRow(c.bytesPerRow);
        display.SetUtf8(c.utf8);
        Show(c.data, c.mode);
        // The cells of a row on view: the text column's, or the bytes whose cells fit.
        // The last whole cell is the one before the gutter's; a Hex byte is
        // on view with its two digits.
        std::int64_t width = RowWidth();
        // Show has cleared the shift, so the first data row starts at byte 0 and the offset hit at
        // its right edge is one less than the bytes on view. This must run before the case's own
        // shift is set.
        if (c.mode == DisplayMode::Raw)
            width = display.m_pLayout->HitTest(window.client.right - 2, 1).value_or(-1) + 1;
        else if (c.mode == DisplayMode::Hex)
            width = display.m_pLayout->HitTest(window.client.right - 3, 1).value_or(-1) + 1;
        // With a fixed row width the window must show fewer bytes than the row has, or the case
        // would scroll nothing. Otherwise the two may be equal.
        ASSERT_LT(width, RowWidth() + (c.bytesPerRow ? 0 : 1)) << c.what;
        const auto at = [&](const Shift& s) { return s.cells + s.widths * width; };
        // Painted before the steps, so that they start from a layout with this shift in it.
        display.m_pos.nShift = at(c.shift);
        Paint();
        display.m_nSelAnchor = display.m_nSelEnd = at(c.end);
        for (const auto& [key, count] : c.steps)
            Press(key, count);
        Paint();
        EXPECT_EQ(display.m_pos.nShift, at(c.expectedShift)) << c.what;
        // The expected shift alone would not show that the free end's character really lies in a
        // cell that can be clicked.
        EXPECT_TRUE(FreeEndOnView()) << c.what << ": end " << display.m_nSelEnd;
    }
}

// Over UTF-8 the row keys keep the free end in the cell column it is drawn in,
// as a click straight above or below it would, and every key leaves both ends
// on whole characters: what is copied is what is highlighted.
TEST_F(KeySelectionTest, UTF8StepsLandOnWholeCharactersInTheEndsColumn)
{
    const std::string e = "\xc3\xa9";         // two bytes, a cell
    const std::string nichi = "\xe6\x97\xa5"; // three bytes, two cells
    const std::string hon = "\xe6\x9c\xac";
    const std::string go = "\xe8\xaa\x9e";
    const std::string smile = "\xf0\x9f\x98\x80"; // four bytes, two cells
    const std::string acute = "e\xcc\x81";        // e and a mark over it
    // The text column's cells in an 80-cell window, and a row of Wrap mode
    // with room for a wide character but its last cell.
    const std::int64_t width = 72;
    // The row has 71 letters and one free cell, too few for the wide character, which moves to the
    // next row as bytes 71 to 73. There it takes cells 0 and 1, b is cell 2 and c, byte 75, is
    // cell 3. A row up from c therefore lands on byte 3.
    const std::string wideAfterRow = std::string(width - 1, 'a') + nichi + "bc\n";
    struct Case {
        const char* what;
        DisplayMode mode;
        bool utf8;
        std::string data;
        std::int64_t anchor;
        std::vector<std::pair<Key, int>> steps;
        std::string copied;
    };
    // In the first case b is byte 3 but cell 2, because the two-byte letter takes one cell. A row
    // down must land on z, cell 2 of the next line; counting bytes would give w. In the one with
    // three wide characters, e is cell 4 of the lower line, and above it is the third character,
    // on cells 4 and 5, which is copied with all its bytes.
    const Case cases[] = {
        {"2 bytes: down from after them", DisplayMode::Text, true, "a" + e + "b\nxyzw\n", 3, {{Rows, 1}}, "b\nxyz"},
        {"2 bytes: up into the third of them",
         DisplayMode::Wrap,
         true,
         e + e + e + e + "\nabcd\n",
         11,
         {{Rows, -1}},
         e + e + "\nabc"},
        {"3 bytes: up onto the wide character over the column",
         DisplayMode::Text,
         true,
         nichi + hon + go + "\nabcdef\n",
         14,
         {{Rows, -1}},
         go + "\nabcde"},
        {"3 bytes: down from a wide one's first cell",
         DisplayMode::Wrap,
         true,
         "x" + nichi + hon + "\nabcdef\n",
         4,
         {{Rows, 1}},
         hon + "\nabcd"},
        {"4 bytes: down from the second",
         DisplayMode::Text,
         true,
         smile + smile + "x\nabcde\n",
         4,
         {{Rows, 1}},
         smile + "x\nabc"},
        {"4 bytes: right over one, left back",
         DisplayMode::Wrap,
         true,
         "a" + smile + "b\n",
         0,
         {{Chars, 1}, {Chars, 1}, {Chars, -1}},
         "a" + smile},
        {"invalid bytes are a cell each", DisplayMode::Text, true, "a\xff\xc3z\nwxyz\n", 3, {{Rows, 1}}, "z\nwxyz"},
        {"invalid bytes: right a byte at a time",
         DisplayMode::Wrap,
         true,
         "a\xff\xc3z\n",
         0,
         {{Chars, 2}},
         "a\xff\xc3"},
        {"a cut sequence at the end of the data",
         DisplayMode::Text,
         true,
         "ab\n" + nichi.substr(0, 2),
         1,
         {{Rows, 1}},
         "b\n" + nichi.substr(0, 2)},
        {"a letter and its mark are one", DisplayMode::Text, true, acute + "x\nabc\n", 6, {{Rows, -1}}, "x\nab"},
        {"a wide character at a row's end starts the next row",
         DisplayMode::Wrap,
         true,
         wideAfterRow,
         width - 2,
         {{Chars, 1}},
         "a" + nichi},
        {"up from after it keeps the column",
         DisplayMode::Wrap,
         true,
         wideAfterRow,
         width + 3,
         {{Rows, -1}},
         wideAfterRow.substr(3, width + 1)},
        {"down from the row before onto it",
         DisplayMode::Wrap,
         true,
         wideAfterRow,
         0,
         {{Rows, 1}},
         wideAfterRow.substr(0, width + 2)},
        {"a line feed inside a right step",
         DisplayMode::Text,
         true,
         "ab\n" + nichi + "\n",
         1,
         {{Chars, 1}, {Chars, 1}},
         "b\n" + nichi},
        {"down onto a shorter line's line feed",
         DisplayMode::Wrap,
         true,
         "abcd\n" + nichi + "\nxyz",
         3,
         {{Rows, 1}},
         "d\n" + nichi + "\n"},
        {"and down again from it",
         DisplayMode::Text,
         true,
         "abcd\n" + nichi + "\nxyz",
         3,
         {{Rows, 1}, {Rows, 1}},
         "d\n" + nichi + "\nxyz"},
        {"a page down over characters",
         DisplayMode::Text,
         true,
         "a" + e + "b\n" + nichi + "\n",
         3,
         {{Pages, 1}},
         "b\n" + nichi + "\n"},
        {"tabs: the column, not the bytes",
         DisplayMode::Text,
         false,
         "\tx\nabcdefghij\n",
         11,
         {{Rows, -1}},
         "x\nabcdefghi"},
        {"UTF-8 off: the bytes' own cells", DisplayMode::Text, false, nichi + "b\nwxyz\n", 3, {{Rows, 1}}, "b\nwxyz"},
    };
    for (const Case& c : cases) {
        display.SetUtf8(c.utf8);
        Show(c.data, c.mode);
        // The wrapped cases are built for rows of 72 cells, so with another width their anchors
        // and expected texts would mean nothing.
        ASSERT_EQ(RowWidth(), width) << c.what;
        display.m_nSelAnchor = display.m_nSelEnd = c.anchor;
        // The checks run after every press, so a step that splits a character is caught even if a
        // later one would hide it. The highlight comes from the layout, hence the paint each time.
        for (const auto& [key, count] : c.steps) {
            Press(key, count);
            Paint();
            // Highlighted and copied alike, from a character's start to another's end.
            const HighlightRange shown = display.m_pLayout->m_ranges[kSelectionSlot];
            const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
            const auto length = static_cast<std::int64_t>(data.size());
            EXPECT_EQ(data.substr(static_cast<size_t>(shown.first), static_cast<size_t>(shown.end - shown.first)),
                      display.SelectedText())
                << c.what;
            if (c.utf8) {
                EXPECT_EQ(CharacterUnitAt(bytes, length, shown.first).first, shown.first) << c.what;
                // The range's end is one past the last byte, so end - 1 is a byte of the last
                // character, and that character must stop exactly at end. With "a" and a four-byte
                // character selected the range is 0 to 5, and the character at byte 4 ends at 5.
                EXPECT_EQ(CharacterUnitAt(bytes, length, shown.end - 1).end, shown.end) << c.what;
            }
        }
        display.CopySelection();
        EXPECT_EQ(window.clipboard, c.copied) << c.what;
    }
}

} // namespace

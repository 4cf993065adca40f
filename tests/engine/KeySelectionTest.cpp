#include "engine/FileDisplay.h"
#include "platform/TextGridDeviceContext.h"
#include "support/FakeViewWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window of 80 x 25 one-pixel cells: a header row and 24 data rows.
class KeySelectionTest : public ::testing::Test {
protected:
    KeySelectionTest() : display(&window) {}

    void Show(const std::string& bytes, DisplayMode mode)
    {
        data = bytes;
        display.SetData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::int64_t>(data.size()),
                        CFileStatus{});
        display.m_pos = {};
        display.ClearSelection();
        display.SetMode(mode);
        Paint();
    }
    void Paint()
    {
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        display.DrawWindow(dc);
    }
    [[nodiscard]] std::int64_t RowWidth() const { return display.m_pLayout->m_nRowWidth; }

    CFakeViewWindow window;
    CFileDisplay display;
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

TEST_F(KeySelectionTest, RowAndPageStepsKeepTheFreeEndInsideTheDataAndOnView)
{
    const std::string bytes(2000, 'b');
    // Lines of 11, 3, 1, 15 and 4 bytes.
    const std::string uneven = "0123456789\nab\n\nlong line here\nlast";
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
        display.m_nSelAnchor = display.m_nSelEnd = c.end;
        for (const Step& step : c.steps) {
            if (step.pages)
                display.ExtendSelectionByPages(step.count);
            else
                display.ExtendSelectionByRows(step.count);
        }
        Paint();
        const std::int64_t w = RowWidth();
        EXPECT_EQ(display.m_nSelAnchor, c.end) << c.what;
        EXPECT_EQ(display.m_nSelEnd, c.expectedEnd.bytes + c.expectedEnd.rows * w) << c.what;
        if (c.expectedTop.bytes >= 0) {
            EXPECT_EQ(display.TopRowFirstByte(), c.expectedTop.bytes + c.expectedTop.rows * w) << c.what;
        }
        // Whatever the steps, the free end's row is one the window shows whole.
        const auto& rows = display.m_pLayout->m_rows;
        bool shown = false;
        for (size_t i = 1; i < rows.size() && i < 25; ++i)
            shown =
                shown || (rows[i]->offset <= display.m_nSelEnd && display.m_nSelEnd < rows[i]->offset + rows[i]->count);
        EXPECT_TRUE(shown) << c.what;
    }
}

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
        display.VScroll(ScrollCode::LineDown, 0);
        display.VScroll(ScrollCode::LineDown, 0);
        Paint();
        const std::int64_t top = display.TopRowFirstByte();
        ASSERT_GT(top, 0);
        c.step(display);
        EXPECT_EQ(display.m_nSelAnchor, top) << static_cast<int>(c.mode);
        EXPECT_EQ(display.m_nSelEnd, top) << static_cast<int>(c.mode);
        // The next step moves the free end.
        c.step(display);
        EXPECT_NE(display.m_nSelEnd, top) << static_cast<int>(c.mode);
        EXPECT_EQ(display.m_nSelAnchor, top) << static_cast<int>(c.mode);
    }
    // In empty data there is nothing to start on.
    Show("", DisplayMode::Raw);
    display.ExtendSelectionByRows(1);
    display.ExtendSelection(1);
    display.ExtendSelectionByPages(-1);
    EXPECT_FALSE(display.HasSelection());
}

TEST_F(KeySelectionTest, SelectAllTakesEveryByteAndLeavesTheWindowWhereItIs)
{
    Show(Lines(100), DisplayMode::Text);
    display.VScroll(ScrollCode::PageDown, 0);
    Paint();
    const DisplayPosition before = display.m_pos;
    display.SelectAll();
    Paint();
    EXPECT_EQ(display.m_pos, before);
    EXPECT_EQ(display.SelectionLength(), 1000);
    EXPECT_EQ(display.SelectedText(), data);
    display.CopySelection();
    EXPECT_EQ(window.clipboard, data);

    // An empty file has nothing to select, and Copy copies nothing.
    Show("", DisplayMode::Hex);
    display.SelectAll();
    EXPECT_FALSE(display.HasSelection());
    EXPECT_EQ(display.SelectionLength(), 0);
    const int sets = window.clipboardSets;
    display.CopySelection();
    display.CopySelectionAsHex();
    EXPECT_EQ(window.clipboardSets, sets);
}

TEST_F(KeySelectionTest, CopyAsHexTakesTheSelectedBytesAsHexText)
{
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

TEST_F(KeySelectionTest, GotoOffsetPutsTheRowOfTheByteAtTheTopAndSelectsIt)
{
    const std::string bytes(5000, 'b');
    const std::string lines = Lines(500);
    const std::string longLine = std::string(2000, 'x') + "\n" + Lines(50);
    struct Case {
        const char* what;
        DisplayMode mode;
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
            EXPECT_GT(top + w, c.offset) << c.what;
            EXPECT_EQ(display.m_pLayout->m_rows[1]->offset, top) << c.what;
        }
    }
}

} // namespace

#include "engine/ColourTable.h"
#include "engine/FileDisplay.h"
#include "platform/ClippedDeviceContext.h"
#include "platform/TextGridDeviceContext.h"
#include "support/Bytes.h"
#include "support/FakeViewWindow.h"
#include "support/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A page of 600 x 800 device units in a font whose "0" measures 6 x 10.
class PrintPageTest : public ::testing::Test {
protected:
    PrintPageTest() : display(&window) {}

    void Show(const std::string& bytes, DisplayMode mode, std::string path = "/data/file.bin")
    {
        data = bytes;
        status.m_szFullName = std::move(path);
        status.m_size = static_cast<std::int64_t>(bytes.size());
        status.m_mtime = 0;
        display.SetData(Bytes(data), static_cast<std::int64_t>(data.size()), status);
        display.SetMode(mode);
        CTextGridDeviceContext screen(window.client.right, window.client.bottom);
        display.DrawWindow(screen);
    }
    std::vector<CRecordingDeviceContext::Call> Print(bool inColour)
    {
        CRecordingDeviceContext page(6, 10);
        display.PrintPage(page, Rect{0, 0, 599, 799}, inColour);
        return page.CallsOf(CRecordingDeviceContext::Kind::Text);
    }

    CFakeViewWindow window;
    CFileDisplay display;
    CFileStatus status;
    std::string data;
};

TEST_F(PrintPageTest, TheHeaderComesFirstAndTheRowsStartAHundredUnitsDown)
{
    Show(std::string(512, 'p'), DisplayMode::Hex);
    const auto texts = Print(true);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].x, 0);
    EXPECT_EQ(texts[0].y, 0);
    EXPECT_EQ(texts[0].text.rfind("/data/file.bin (512  ", 0), 0u) << texts[0].text;
    EXPECT_EQ(texts[0].text.back(), ')');
    // The heading row at y = 100, then one row every 10 units.
    EXPECT_EQ(texts[1].y, 100);
    EXPECT_EQ(texts[1].x, 0);
    int lastY = 0;
    for (const auto& call : texts)
        lastY = std::max(lastY, call.y);
    EXPECT_EQ(lastY, 100 + 69 * 10); // the 70 rows that fit below the band, the last one ending at 799
    // 100 columns: 22 bytes a row in Hex mode.
    EXPECT_EQ(display.m_pLayout->m_nRowWidth, (80 - 9) / 4); // the window's layout is back
}

// Nothing of the page crosses the edges of its printable area: the rows and
// columns that fit wholly are printed, those that would cross an edge are
// not, and every background stops at the edge. A page of 605 x 807 units
// holds 100 columns of 6 and, below the header band, 70 rows of 10.
TEST_F(PrintPageTest, OnlyWholeCellsInsideThePrintableAreaArePrinted)
{
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i * 7 % 230), 'w') + "\n";
    const struct {
        DisplayMode mode;
        std::string bytes;
    } cases[] = {{DisplayMode::Raw, std::string(5000, 'r')},
                 {DisplayMode::Hex, std::string(5000, '\x01')},
                 {DisplayMode::Text, lines},
                 {DisplayMode::Wrap, lines},
                 {DisplayMode::Hex, std::string(40, 'h')},
                 {DisplayMode::Text, "two\nlines\n"}};
    const Rect page{0, 0, 604, 806};
    for (const auto& c : cases) {
        for (bool inColour : {true, false}) {
            Show(c.bytes, c.mode, "/p");
            display.m_bookmarks = {0};
            display.m_nSelAnchor = 3;
            display.m_nSelEnd = 200;
            CRecordingDeviceContext dc(6, 10);
            display.PrintPage(dc, page, inColour);
            int right = 0, bottom = 0, lastRow = 0;
            for (const auto& call : dc.calls) {
                switch (call.kind) {
                case CRecordingDeviceContext::Kind::Text:
                    EXPECT_GE(call.x, 0);
                    right = std::max(right, call.x + static_cast<int>(call.text.size()) * 6);
                    bottom = std::max(bottom, call.y + 10);
                    lastRow = std::max(lastRow, call.y);
                    break;
                case CRecordingDeviceContext::Kind::Fill:
                    right = std::max(right, call.rect.right);
                    bottom = std::max(bottom, call.rect.bottom);
                    break;
                case CRecordingDeviceContext::Kind::Character:
                    right = std::max(right, call.x + call.cells * 6);
                    bottom = std::max(bottom, call.y + 10);
                    break;
                default:
                    break;
                }
            }
            const auto trace = ::testing::Message() << "mode " << static_cast<int>(c.mode) << ", " << c.bytes.size()
                                                    << " bytes, in colour " << inColour;
            EXPECT_LE(right, page.right + 1) << trace;
            EXPECT_LE(bottom, page.bottom + 1) << trace;
            EXPECT_EQ(lastRow, 100 + 69 * 10) << trace; // the last row that fits is there
        }
    }
}

// Drawing through a clipped device context keeps to its whole cells: the
// rectangle from (12, 20) to (42, 50) holds five cells of 6 across, three
// rows of 10 down, counted from where each run starts.
TEST(ClippedDeviceContext, KeepsTextFillsAndCharactersToItsWholeCells)
{
    const struct {
        int x, y;
        std::string text;
        int drawnX; // -1: nothing drawn
        std::string drawn;
    } runs[] = {
        {12, 20, "abcde", 12, "abcde"}, {12, 20, "abcdef", 12, "abcde"}, {0, 20, "abcdefgh", 12, "cdefg"},
        {9, 30, "abcd", 15, "bcd"},     {36, 40, "xy", 36, "x"},         {42, 40, "z", -1, ""},
        {12, 15, "above", -1, ""},      {12, 45, "cut", -1, ""},         {12, 40, "", -1, ""},
    };
    for (const auto& run : runs) {
        CRecordingDeviceContext target(6, 10);
        CClippedDeviceContext clipped(target, Rect{12, 20, 42, 50}, Size{6, 10});
        clipped.TextOut(run.x, run.y, Bytes(run.text), static_cast<int>(run.text.size()));
        const auto texts = target.CallsOf(CRecordingDeviceContext::Kind::Text);
        if (run.drawnX < 0) {
            EXPECT_TRUE(texts.empty()) << run.text << " at " << run.x << "," << run.y;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << run.text;
        EXPECT_EQ(texts[0].x, run.drawnX) << run.text;
        EXPECT_EQ(texts[0].y, run.y) << run.text;
        EXPECT_EQ(texts[0].text, run.drawn) << run.text << " at " << run.x << "," << run.y;
    }

    CRecordingDeviceContext target(6, 10);
    CClippedDeviceContext clipped(target, Rect{12, 20, 42, 50}, Size{6, 10});
    clipped.FillSolidRect(Rect{0, 0, 100, 100}, 0x123);
    clipped.FillSolidRect(Rect{50, 0, 60, 100}, 0x456);
    clipped.DrawCharacter(36, 30, U'\u00e9', 1); // the last cell: drawn
    clipped.DrawCharacter(36, 30, U'\u65e5', 2); // would cross the right edge
    clipped.DrawCharacter(6, 30, U'x', 1);       // left of the rectangle
    clipped.DrawCharacter(12, 45, U'y', 1);      // its row crosses the bottom
    const auto fills = target.CallsOf(CRecordingDeviceContext::Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{12, 20, 42, 50}));
    const auto characters = target.CallsOf(CRecordingDeviceContext::Kind::Character);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].cp, U'\u00e9');
}

TEST_F(PrintPageTest, ThePageIsLaidOutForItsOwnWidth)
{
    Show(std::string(5000, 'p'), DisplayMode::Hex);
    CRecordingDeviceContext page(6, 10);
    const int windowWidth = display.m_pLayout->m_nRowWidth;
    // Watch the page's layout through its rows: row 2 starts one page row on.
    display.PrintPage(page, Rect{0, 0, 599, 799}, true);
    bool sawSecondRow = false;
    for (const auto& call : page.CallsOf(CRecordingDeviceContext::Kind::Text))
        sawSecondRow |= call.y == 120 && call.text.rfind("00016 ", 0) == 0; // 22 bytes = 0x16
    EXPECT_TRUE(sawSecondRow);
    EXPECT_EQ(display.m_pLayout->m_nRowWidth, windowWidth);
}

TEST_F(PrintPageTest, WithoutColourEveryBackgroundIsTheGreyEntry)
{
    Show(std::string(512, 'p'), DisplayMode::Raw);
    display.m_bookmarks = {0};
    for (bool inColour : {true, false}) {
        const auto texts = Print(inColour);
        const auto at = [&](int y) {
            for (const auto& call : texts)
                if (call.x == 0 && call.y == y)
                    return call.background;
            return Colour{0x123};
        };
        const int set = inColour ? 0 : 1;
        EXPECT_EQ(at(100), ColourTable::Entry(ColourPair::Header, set)) << inColour;   // the heading row
        EXPECT_EQ(at(110), ColourTable::Entry(ColourPair::Bookmark, set)) << inColour; // a bookmarked offset
        EXPECT_EQ(at(120), ColourTable::Entry(ColourPair::Header, set)) << inColour;
    }
}

TEST_F(PrintPageTest, AHeaderIsCutAtAThousandAndTwentyFourCharacters)
{
    Show("x", DisplayMode::Text, "/" + std::string(2000, 'd'));
    const auto texts = Print(true);
    EXPECT_EQ(texts[0].text.size(), 1024u);
}

TEST_F(PrintPageTest, TheWindowKeepsItsTopAndGeometry)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 90), 'w') + "\n";
    for (DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        Show(text, mode);
        display.VScroll(ScrollCode::PageDown, 0);
        display.VScroll(ScrollCode::LineDown, 0);
        CTextGridDeviceContext screen(window.client.right, window.client.bottom);
        display.DrawWindow(screen);
        const DisplayPosition before = display.m_pos;
        const int cols = display.m_nVisibleCols;
        Print(false);
        EXPECT_EQ(display.m_pos, before) << static_cast<int>(mode);
        EXPECT_EQ(display.m_nVisibleCols, cols);
        // The page starts at the window's top.
        CRecordingDeviceContext page(6, 10);
        display.PrintPage(page, Rect{0, 0, 599, 799}, true);
        display.DrawWindow(screen);
        EXPECT_EQ(display.m_pos, before) << static_cast<int>(mode);
    }
}

TEST_F(PrintPageTest, TheHeaderTimeIsTheWeekdayAndTheLocaleDateAndTime)
{
    const char* saved = std::getenv("TZ");
    const std::string tz = saved ? saved : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Show(std::string(512, 'p'), DisplayMode::Raw);
    EXPECT_EQ(display.PageHeader(), "/data/file.bin (512  Thu Jan  1 00:00:00 1970)");
    if (saved)
        ::setenv("TZ", tz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The page's offsets and line numbers are as wide as the file's largest needs:
// every number whole and followed by its blank, the data from the next cell.
TEST_F(PrintPageTest, NumbersArePrintedWhole)
{
    std::string lines;
    for (int i = 0; i < 1'100'000; ++i)
        lines += "x\n";
    struct Case {
        DisplayMode mode;
        std::string data;
        const char* heading;
    };
    const Case cases[] = {
        {DisplayMode::Hex, std::string((16 << 20) + 4096, 'p'), "   +++= "},
        {DisplayMode::Text, lines, "   col= "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Show(c.data, c.mode);
        display.m_pos = {static_cast<std::int64_t>(c.data.size()), 0, 1'100'001};
        CTextGridDeviceContext screen(window.client.right, window.client.bottom);
        display.DrawWindow(screen); // the window goes to its last top; the page starts there
        const auto texts = Print(true);
        int rows = 0;
        for (const auto& call : texts) {
            const bool emptyRow = call.text.find_first_not_of(' ') == std::string::npos;
            if (call.x != 0 || call.y < 100 || emptyRow)
                continue;
            if (call.y == 100) {
                EXPECT_EQ(call.text, c.heading);
                continue;
            }
            // Near the end every number has seven digits.
            ++rows;
            ASSERT_EQ(call.text.size(), 8u) << call.text;
            EXPECT_EQ(call.text.find(' '), 7u) << call.text;
            const bool dataBeside = std::any_of(
                texts.begin(), texts.end(), [&](const auto& piece) { return piece.y == call.y && piece.x == 8 * 6; });
            EXPECT_TRUE(dataBeside) << call.y;
        }
        EXPECT_GE(rows, 10);
    }
}

} // namespace

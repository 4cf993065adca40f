#include "engine/FileDisplay.h"
#include "engine/LineStepping.h"
#include "platform/TextGridDeviceContext.h"
#include "support/FakeViewWindow.h"
#include "support/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}
std::int32_t Len(const std::string& s)
{
    return static_cast<std::int32_t>(s.size());
}

DisplayMode Detect(const std::string& s)
{
    return CFileDisplay::DetectMode(Bytes(s), Len(s));
}

TEST(DetectMode, LooksAtTheFirstThousandBytes)
{
    const std::string text(1200, 'a');
    struct Case {
        const char* what;
        std::string data;
        DisplayMode expected;
    };
    auto with = [&](int at, char byte) {
        std::string s = text;
        s[static_cast<size_t>(at)] = byte;
        return s;
    };
    auto withMany = [&](int n, char byte) {
        std::string s = text;
        for (int i = 0; i < n; ++i)
            s[static_cast<size_t>(10 + 7 * i)] = byte;
        return s;
    };
    const Case cases[] = {
        {"empty", "", DisplayMode::Wrap},
        {"plain text", text, DisplayMode::Wrap},
        {"NUL at 999", with(999, '\0'), DisplayMode::Hex},
        {"NUL at 1000", with(1000, '\0'), DisplayMode::Wrap},
        {"five control bytes", withMany(5, '\x01'), DisplayMode::Wrap},
        {"six control bytes", withMany(6, '\x01'), DisplayMode::Hex},
        {"six bytes from 0x80", withMany(6, '\xe9'), DisplayMode::Hex},
        {"five bytes from 0x80", withMany(5, '\x80'), DisplayMode::Wrap},
        {"white space never counts", withMany(60, '\t') + withMany(60, '\r'), DisplayMode::Wrap},
        {"vertical tabs and form feeds", withMany(30, '\v') + withMany(30, '\f'), DisplayMode::Wrap},
        {"0x1f and 0x0e count", withMany(3, '\x1f') + withMany(3, '\x0e'), DisplayMode::Wrap},
        {"DEL is printable", withMany(50, '\x7f'), DisplayMode::Wrap},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Detect(c.data), c.expected) << c.what;
    std::string mixed = text;
    for (int i = 0; i < 3; ++i)
        mixed[static_cast<size_t>(i)] = '\x1f', mixed[static_cast<size_t>(100 + i)] = '\x0e';
    EXPECT_EQ(Detect(mixed), DisplayMode::Hex); // six together
    EXPECT_EQ(CFileDisplay::DetectMode(nullptr, 0), DisplayMode::Wrap);
}

class FileDisplayTest : public ::testing::Test {
protected:
    FileDisplayTest() : display(&window) {}

    void Paint()
    {
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        display.DrawWindow(dc);
    }

    CFakeViewWindow window;
    CFileDisplay display;
};

TEST_F(FileDisplayTest, StartsEmptyInRawModeWithoutALayout)
{
    EXPECT_EQ(display.m_pLayout, nullptr);
    EXPECT_EQ(display.m_nMode, DisplayMode::Raw);
    EXPECT_EQ(display.m_pData, nullptr);
    EXPECT_EQ(display.m_nLength, 0);
    EXPECT_EQ(display.m_pos, (DisplayPosition{0, 0, 1}));
    EXPECT_EQ(display.m_nSelAnchor, -1);
    EXPECT_EQ(display.m_nSelEnd, -1);
    EXPECT_EQ(display.m_nTabSize, 8);
    EXPECT_TRUE(display.m_bIgnoreCase);
    EXPECT_EQ(display.m_nFoundLength, 0);
    EXPECT_TRUE(display.m_bookmarks.empty());
    EXPECT_TRUE(display.m_strFind.empty());
}

TEST_F(FileDisplayTest, SetDataDetectsTheModeAndReloadKeepsIt)
{
    const std::string binary("\0\0\0", 3);
    display.SetData(Bytes(binary), 3, CFileStatus{});
    EXPECT_EQ(display.m_nMode, DisplayMode::Hex);
    EXPECT_EQ(display.m_pLayout, nullptr);
    display.SetMode(DisplayMode::Text);
    const std::string text = "plain";
    display.Reload(Bytes(text), Len(text), CFileStatus{});
    EXPECT_EQ(display.m_nMode, DisplayMode::Text);
    EXPECT_EQ(display.m_nLength, 5);
}

TEST_F(FileDisplayTest, BeforeTheFirstPaintScrollingDoesNothingAndSetModeBuildsAValidLayout)
{
    const std::string text = "one\ntwo\n";
    display.SetData(Bytes(text), Len(text), CFileStatus{});
    for (int code = 0; code <= 8; ++code) {
        display.VScroll(code, 3);
        display.HScroll(code, 3);
    }
    display.ShiftBy(5);
    EXPECT_EQ(window.invalidations, 0);
    EXPECT_EQ(display.m_pos, (DisplayPosition{}));
    display.SetMode(DisplayMode::Hex);
    ASSERT_NE(display.m_pLayout, nullptr);
    EXPECT_EQ(display.m_pLayout->m_nRows, 1);
    EXPECT_EQ(display.m_pLayout->m_nRowWidth, 1);
}

TEST_F(FileDisplayTest, RebuildAppliesEverySettingToTheNewLayout)
{
    const std::string text = "alpha\tbeta\ngamma\ndelta\n";
    display.SetData(Bytes(text), Len(text), CFileStatus{});
    display.m_nVisibleCols = 40;
    display.m_nVisibleRows = 6;
    display.m_bookmarks = {12, 500};
    display.m_nFoundOffset = 2;
    display.m_nFoundLength = 3;
    display.m_nSelAnchor = 9;
    display.m_nSelEnd = 4;
    display.m_bHideNulls = true;
    for (const auto& [setting, used] : {std::pair{0, 1}, {150, 99}, {4, 4}}) {
        display.m_nTabSize = setting;
        display.SetMode(DisplayMode::Text);
        const auto& layout = static_cast<const CLineLayout&>(*display.m_pLayout);
        EXPECT_EQ(display.EffectiveTabSize(), used);
        EXPECT_EQ(display.m_nTabSize, setting); // the setting itself is kept
        EXPECT_EQ(layout.m_chNull, 0x20);
        EXPECT_TRUE(layout.m_rows[2]->bookmarked);
        EXPECT_FALSE(layout.m_rows[1]->bookmarked);
        EXPECT_EQ(layout.m_ranges[kSearchHitSlot], (HighlightRange{2, 5}));
        EXPECT_EQ(layout.m_ranges[kSelectionSlot], (HighlightRange{4, 10}));
        EXPECT_TRUE(layout.m_ranges[2].IsEmpty());
    }
    display.m_nSelEnd = -1;
    display.m_bHideNulls = false;
    display.RebuildLayout();
    EXPECT_TRUE(display.m_pLayout->m_ranges[kSelectionSlot].IsEmpty());
    EXPECT_EQ(display.m_pLayout->m_chNull, 0x00);
}

TEST_F(FileDisplayTest, ReloadBringsAPositionBeyondTheNewEndBackInside)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    display.SetData(Bytes(text), Len(text), CFileStatus{});
    display.SetMode(DisplayMode::Text);
    Paint();
    display.VScroll(ScrollCode::Bottom, 0);
    Paint();
    ASSERT_GT(display.m_pos.nOffset, 200);
    display.m_bookmarks = {450};
    display.m_nSelAnchor = 440;
    display.m_nSelEnd = 460;

    const std::string shorter = text.substr(0, 100) + "x";
    display.Reload(Bytes(shorter), Len(shorter), CFileStatus{});
    EXPECT_LE(display.m_pos.nOffset, 101);
    EXPECT_EQ(display.m_pos.nLine, 1 + CountNewlines(Bytes(shorter), 101, 0, display.m_pos.nOffset));
    EXPECT_EQ(display.m_bookmarks, (BookmarkSet{450})); // kept, and ignored by the layout
    EXPECT_EQ(display.m_nSelAnchor, 440);
    Paint();
    for (const auto& row : display.m_pLayout->m_rows)
        EXPECT_LE(row->offset + row->count, 101);

    // Lines inserted above the top: the line number is counted again.
    const std::string longer = "new\n" + text;
    display.m_pos = {50, 0, 11};
    display.Reload(Bytes(longer), Len(longer), CFileStatus{});
    EXPECT_EQ(display.m_pos.nLine, 1 + CountNewlines(Bytes(longer), Len(longer), 0, display.m_pos.nOffset));
}

// A top that building moves (the window now holds the whole file) is where
// the painted rows start, in every mode.
TEST_F(FileDisplayTest, PaintShowsTheRowsOfTheTopItSettledOn)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "line " + std::to_string(i) + "\n";
    display.SetData(Bytes(text), Len(text), CFileStatus{});
    for (DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        display.SetMode(mode);
        display.m_pos = {48, 0, 1 + CountNewlines(Bytes(text), Len(text), 0, 48)};
        Paint();
        EXPECT_EQ(display.m_pos.nOffset, 0);
        EXPECT_EQ(display.m_pLayout->m_rows[1]->offset, 0);
    }
}

// A file cut short on disk shows what is left after a refresh, in every mode.
TEST_F(FileDisplayTest, AFileThatShrankShowsWhatIsLeft)
{
    std::string before;
    while (before.size() < 1536)
        before += "fifteen bytes..\n";
    const std::string after = "8 bytes!";
    window.client = Rect{0, 0, 40, 25};
    for (DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        display.SetData(Bytes(before), Len(before), CFileStatus{});
        display.SetMode(mode);
        Paint();
        display.VScroll(ScrollCode::Bottom, 0);
        Paint();
        ASSERT_GT(display.m_pos.nOffset, 8);
        display.Reload(Bytes(after), Len(after), CFileStatus{});
        Paint();
        EXPECT_EQ(display.m_pos.nOffset, 0);
        ASSERT_GE(display.m_pLayout->m_nDataRows, 1);
        EXPECT_EQ(display.m_pLayout->m_rows[1]->offset, 0);
        int shown = 0;
        for (const auto& row : display.m_pLayout->m_rows)
            shown += row->count;
        EXPECT_EQ(shown, 8);
    }
}

TEST_F(FileDisplayTest, ReloadWithoutALayoutBuildsNone)
{
    const std::string text = "abc";
    display.SetData(Bytes(text), 3, CFileStatus{});
    display.Reload(nullptr, 0, CFileStatus{});
    EXPECT_EQ(display.m_pLayout, nullptr);
    EXPECT_EQ(display.m_nLength, 0);
}

TEST_F(FileDisplayTest, PaintMeasuresTheWindowInCells)
{
    const std::string text(5000, 'x');
    display.SetData(Bytes(text), Len(text), CFileStatus{});
    display.SetMode(DisplayMode::Raw);
    CRecordingDeviceContext dc(8, 16);
    window.client = Rect{0, 0, 8 * 30 + 3, 16 * 10 + 8}; // 10.5 rows, a partly visible column
    display.DrawWindow(dc);
    EXPECT_EQ(display.m_nVisibleRows, 11);
    EXPECT_EQ(display.m_nVisibleCols, 31);
    EXPECT_EQ(display.m_nCharWidth, 8);
    EXPECT_EQ(display.m_nCharHeight, 16);
    EXPECT_EQ(window.vertical, (ScrollBarState{0, 5000 / 23 + 1 - 1, 10, 0})); // a page is the data rows
    EXPECT_EQ(window.horizontal, (ScrollBarState{0, 23 + 6, 8, 0}));
    display.VScroll(ScrollCode::PageDown, 0);
    EXPECT_EQ(display.m_pos.nOffset, 10 * 23); // one page is the data rows
    EXPECT_EQ(window.invalidations, 1);
    display.VScroll(ScrollCode::PageDown, 0);
    display.VScroll(ScrollCode::PageUp, 0); // back by the same rows
    EXPECT_EQ(display.m_pos.nOffset, 10 * 23);

    window.client = Rect{0, 0, 0, 0};
    display.DrawWindow(dc);
    EXPECT_EQ(display.m_nVisibleRows, 1);
    EXPECT_EQ(display.m_nVisibleCols, 1);
}

} // namespace

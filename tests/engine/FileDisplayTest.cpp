#include "engine/ColourTable.h"
#include "engine/Column.h"
#include "engine/FileDisplay.h"
#include "engine/LineStepping.h"
#include "engine/ReferenceStepping.h"
#include "platform/LineFeedIndex.h"
#include "platform/TextGridDeviceContext.h"
#include "support/Bytes.h"
#include "support/FakeViewWindow.h"
#include "support/LayoutGrid.h"
#include "support/RecordingDeviceContext.h"
#include "support/ZeroPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include <unistd.h>

namespace {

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

// With UTF-8 on, well-formed characters are text; every other byte from 0x80
// up still counts against it.
TEST(DetectMode, Utf8CharactersAreText)
{
    std::string japanese;
    for (int i = 0; i < 300; ++i)
        japanese += "\xe6\x97\xa5"; // 900 bytes of one ideograph
    struct Case {
        const char* what;
        std::string data;
        DisplayMode plain;
        DisplayMode utf8;
    };
    const Case cases[] = {
        {"Japanese text", japanese, DisplayMode::Hex, DisplayMode::Wrap},
        {"French text", "Le caf\xc3\xa9 est d\xc3\xa9j\xc3\xa0 pr\xc3\xaat, l\xc3\xa9g\xc3\xa8rement.",
         DisplayMode::Hex, DisplayMode::Wrap},
        {"a character cut at byte 1000", std::string(999, 'a') + "\xe6\x97\xa5", DisplayMode::Wrap, DisplayMode::Wrap},
        {"six characters cut by the end of the file",
         "a\xe6\x97"
         "b\xe6\x97"
         "c\xe6\x97",
         DisplayMode::Hex, DisplayMode::Hex},
        {"six Latin-1 bytes", "caf\xe9 caf\xe9 caf\xe9 caf\xe9 caf\xe9 caf\xe9", DisplayMode::Hex, DisplayMode::Hex},
        {"six overlong slashes",
         std::string(6 * 2, '\0').replace(0, 12, "\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf"), DisplayMode::Hex,
         DisplayMode::Hex},
        {"three C1 controls",
         "a\xc2\x85"
         "b\xc2\x85"
         "c\xc2\x85",
         DisplayMode::Hex, DisplayMode::Hex},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFileDisplay::DetectMode(Bytes(c.data), Len(c.data)), c.plain) << c.what;
        EXPECT_EQ(CFileDisplay::DetectMode(Bytes(c.data), Len(c.data), true), c.utf8) << c.what << ", UTF-8";
    }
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
    EXPECT_EQ(display.TabSize(), 8);
    EXPECT_TRUE(display.GetSearchOptions().ignoreCase);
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
    display.SetHideNulls(true);
    for (const auto& [setting, used] : {std::pair{0, 1}, {150, 99}, {4, 4}}) {
        display.SetTabSize(setting);
        display.SetMode(DisplayMode::Text);
        const auto& layout = static_cast<const CLineLayout&>(*display.m_pLayout);
        EXPECT_EQ(display.EffectiveTabSize(), used);
        EXPECT_EQ(display.TabSize(), setting); // the setting itself is kept
        EXPECT_EQ(layout.m_chNull, 0x20);
        EXPECT_TRUE(layout.m_rows[2]->bookmarked);
        EXPECT_FALSE(layout.m_rows[1]->bookmarked);
        EXPECT_EQ(layout.m_ranges[kSearchHitSlot], (HighlightRange{2, 5}));
        EXPECT_EQ(layout.m_ranges[kSelectionSlot], (HighlightRange{4, 10}));
        EXPECT_TRUE(layout.m_ranges[2].IsEmpty());
    }
    display.m_nSelEnd = -1;
    display.SetHideNulls(false);
    display.RebuildLayout();
    EXPECT_TRUE(display.m_pLayout->m_ranges[kSelectionSlot].IsEmpty());
    EXPECT_EQ(display.m_pLayout->m_chNull, 0x00);
}

// A new tab size lays the rows out again at once, where there are rows: a
// paint, or the next page of a dump, never shows the old size's rows.
TEST_F(FileDisplayTest, SetTabSizeBuildsTheLayoutAgain)
{
    const std::string text = "a\tb\n";
    display.SetData(Bytes(text), Len(text), CFileStatus{});
    display.SetTabSize(4);
    EXPECT_EQ(display.m_pLayout, nullptr); // no rows yet: none are built
    EXPECT_EQ(display.TabSize(), 4);
    display.SetTabSize(8);
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        display.SetMode(mode);
        Paint();
        const auto shown = [&] { return grid::Render(*display.m_pLayout, window.client.right, window.client.bottom); };
        const grid::Screen before = shown();
        const int repaints = window.invalidations;
        const CLineLayout* const layout = display.m_pLayout.get();
        display.SetTabSize(8); // the same size: nothing to do
        EXPECT_EQ(display.m_pLayout.get(), layout);
        EXPECT_EQ(window.invalidations, repaints);

        display.SetTabSize(4);
        const grid::Screen after = shown();
        EXPECT_EQ(window.invalidations, repaints + 1);
        EXPECT_EQ(after.text[1].find('a'), before.text[1].find('a'));
        EXPECT_EQ(after.text[1].find('b') + 4, before.text[1].find('b')) << static_cast<int>(mode);
        display.SetTabSize(8);
    }
}

// SetTop clamps the offset to the data and keeps the line number right,
// whether it moves forwards or backwards, with or without rows built. The next
// paint takes the top to the start of its row and counts the same line.
TEST_F(FileDisplayTest, SetTopKeepsTheLineNumberOfTheOffset)
{
    const std::string text = "first\nsecond line\n" + std::string(200, 'x') + "\nlast line\nend";
    const std::int64_t length = Len(text);
    const auto lineAt = [&](std::int64_t offset) {
        return 1 + static_cast<std::int64_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    };
    struct Case {
        const char* what;
        std::optional<std::int64_t> from; // an earlier SetTop
        std::int64_t offset;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"inside a line", {}, 9, 9},
        {"at the start of a line", {}, 6, 6},
        {"inside a line that wraps", {}, 19 + 150, 19 + 150},
        {"on the last byte", {}, length - 1, length - 1},
        {"past the end", {}, length + 1000, length},
        {"far past the end", {}, 0x7FFFFFFF, length},
        {"negative", {}, -7, 0},
        {"back from further down", length - 2, 9, 9},
        {"back to the start", 19 + 150, 0, 0},
        {"back from past the end", 0x7FFFFFFF, 19 + 10, 19 + 10},
    };
    display.SetData(Bytes(text), length, CFileStatus{});
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap, DisplayMode::Raw, DisplayMode::Hex}) {
        for (const bool painted : {false, true}) {
            for (const Case& c : cases) {
                const std::string what = std::string(c.what) + " in mode " + std::to_string(static_cast<int>(mode)) +
                                         (painted ? ", painted first" : "");
                display.m_pos = {};
                display.SetMode(mode);
                if (painted)
                    Paint();
                else
                    display.DeleteLayout(); // as before the first paint
                if (c.from)
                    display.SetTop(*c.from);
                display.m_pos.nShift = 3;
                const int repaints = window.invalidations;
                display.SetTop(c.offset);
                EXPECT_EQ(display.m_pos, (DisplayPosition{c.expected, 3, lineAt(c.expected)})) << what;
                EXPECT_EQ(window.invalidations, repaints + 1) << what;
                display.m_pos.nShift = 0;
                Paint();
                const std::int64_t top = display.m_pLayout->m_nTopOffset;
                EXPECT_LE(top, c.expected) << what;
                EXPECT_EQ(display.m_pos.nOffset, top) << what;
                EXPECT_EQ(display.GetTopLine(), lineAt(top)) << what;
                EXPECT_EQ(display.m_pos.nLine, lineAt(top)) << what;
            }
        }
    }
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
    EXPECT_FALSE(display.HasSelection());               // wholly beyond the end: gone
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

// A top past the last one (the window grew near the end of the file, a dump
// went on to its next page) paints from the start of a row in Raw and Hex
// mode, and the last page ends with the last byte.
TEST_F(FileDisplayTest, ATopPastTheLastOnePaintsFromARowStart)
{
    struct Case {
        DisplayMode mode;
        int cols, rows, length, top, rowWidth;
    };
    const Case cases[] = {
        {DisplayMode::Hex, 36, 257, 1600, 1536, 6},
        {DisplayMode::Hex, 36, 257, 1600, 1599, 6},
        {DisplayMode::Raw, 24, 20, 1000, 990, 16},
        {DisplayMode::Raw, 12, 5, 30, 29, 4},
    };
    for (const Case& c : cases) {
        const std::string data(static_cast<size_t>(c.length), 'r');
        window.client = Rect{0, 0, c.cols, c.rows};
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(c.mode);
        display.m_pos = {c.top, 0, 1};
        Paint();
        const CLineLayout& layout = *display.m_pLayout;
        ASSERT_EQ(layout.m_nRowWidth, c.rowWidth);
        EXPECT_EQ(layout.m_rows[1]->offset % c.rowWidth, 0) << c.length << " bytes from " << c.top;
        EXPECT_EQ(layout.m_rows[1]->offset, display.m_pos.nOffset) << c.length << " bytes from " << c.top;
        const CDisplayRow& last = *layout.m_rows[static_cast<size_t>(layout.m_nDataRows)];
        EXPECT_EQ(last.offset + last.count, c.length) << c.length << " bytes from " << c.top;
    }
}

// One line without line feeds whose middle cannot be read: a layout that walks
// the line from its start to its end stops the test with a fault there.
class CLineWithUnreadableMiddle {
public:
    CLineWithUnreadableMiddle(const std::string& head, size_t middlePages, const std::string& tail)
    {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t headPages = (head.size() + page - 1) / page;
        const size_t tailPages = (tail.size() + page - 1) / page;
        m_size = (headPages + middlePages + tailPages) * page;
        void* map = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return;
        m_map = static_cast<unsigned char*>(map);
        unsigned char* middle = m_map + headPages * page;
        m_data = middle - head.size();
        std::memcpy(m_data, head.data(), head.size());
        std::memcpy(middle + middlePages * page, tail.data(), tail.size());
        m_length = static_cast<std::int64_t>(head.size() + middlePages * page + tail.size());
        // The index is counted while the bytes can still be read, as the
        // document counts it while reading the file.
        m_index.Append(m_data, m_length);
        if (mprotect(middle, middlePages * page, PROT_NONE) != 0)
            m_data = nullptr;
    }
    ~CLineWithUnreadableMiddle()
    {
        if (m_map)
            munmap(m_map, m_size);
    }
    CLineWithUnreadableMiddle(const CLineWithUnreadableMiddle&) = delete;
    CLineWithUnreadableMiddle& operator=(const CLineWithUnreadableMiddle&) = delete;

    [[nodiscard]] const unsigned char* Data() const { return m_data; }
    [[nodiscard]] std::int64_t Length() const { return m_length; }
    [[nodiscard]] const CLineFeedIndex& Index() const { return m_index; }

private:
    CLineFeedIndex m_index;
    unsigned char* m_map = nullptr;
    size_t m_size = 0;
    unsigned char* m_data = nullptr;
    std::int64_t m_length = 0;
};

// A Wrap window at the start of a long line paints, is resized and scrolls a
// little without stepping over the whole line to the largest top: the rows of
// a new width near the start cost what they cost on short lines.
TEST_F(FileDisplayTest, WrapWindowAtTheStartOfALongLineNeverWalksToItsEnd)
{
    std::string words;
    while (words.size() < 40000)
        words += "lorem ipsum dolor\tsit \xc3\xa9t \xe6\x97\xa5\xe6\x9c\xac amet ";
    const CLineWithUnreadableMiddle line(words, 64, words);
    ASSERT_NE(line.Data(), nullptr);
    const std::int64_t length = line.Length();
    for (const bool utf8 : {false, true}) {
        CFakeViewWindow view;
        CFileDisplay wrap(&view);
        wrap.SetData(line.Data(), length, CFileStatus{}, &line.Index());
        wrap.SetUtf8(utf8);
        wrap.SetMode(DisplayMode::Wrap);
        for (const int cols : {80, 79, 250, 11, 80}) {
            view.client = Rect{0, 0, cols, 25};
            CTextGridDeviceContext dc(cols, 25);
            wrap.DrawWindow(dc);
            const CLineLayout& layout = *wrap.m_pLayout;
            const std::string where = std::to_string(cols) + (utf8 ? " columns, UTF-8" : " columns");
            EXPECT_EQ(wrap.m_pos, (DisplayPosition{0, 0, 1})) << where;
            // Row after row as stepping by one row gives them.
            std::int64_t off = 0;
            for (int r = 1; r < layout.m_nRows; ++r) {
                const CDisplayRow& row = *layout.m_rows[static_cast<size_t>(r)];
                const std::int64_t next =
                    off + reference::StepWrappedRows(line.Data(), length, layout.m_nRowWidth, off, 1, utf8);
                ASSERT_EQ(row.offset, off) << where << ", row " << r;
                ASSERT_EQ(row.count, next - off) << where << ", row " << r;
                off = next;
            }
            const auto shown = static_cast<size_t>(std::min(layout.m_nRowWidth, 17));
            EXPECT_EQ(dc.RowText(1).substr(0, 7 + shown), "00001  " + words.substr(0, shown)) << where;
            EXPECT_EQ(view.vertical.position, 0) << where;
        }
        // A few rows down and back, as the arrow keys go.
        if (!utf8) {
            wrap.VScroll(ScrollCode::PageDown, 0);
            wrap.VScroll(ScrollCode::LineDown, 0);
            const std::int64_t down = reference::StepWrappedRows(line.Data(), length, 72, 0, 25);
            EXPECT_EQ(wrap.m_pos.nOffset, down);
            CTextGridDeviceContext dc(80, 25);
            wrap.DrawWindow(dc);
            wrap.VScroll(ScrollCode::LineUp, 0);
            EXPECT_EQ(wrap.m_pos.nOffset, down + reference::StepWrappedRows(line.Data(), length, 72, down, -1));
        }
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

    // Thumb positions at the ends of the 32-bit range (found by the fuzzer).
    display.m_pos.nShift = 1827466476;
    display.HScroll(ScrollCode::ThumbTrack, -0x7FFFFFFF - 1);
    EXPECT_EQ(display.m_pos.nShift, 0);
    display.HScroll(ScrollCode::ThumbTrack, 0x7FFFFFFF);
    EXPECT_GE(display.m_pos.nShift, 0);

    window.client = Rect{0, 0, 0, 0};
    display.DrawWindow(dc);
    EXPECT_EQ(display.m_nVisibleRows, 1);
    EXPECT_EQ(display.m_nVisibleCols, 1);
}

// A window of 40 cells and two rows (the header and one row of data) over
// data of any size: any top up to the end stays where it is put.
class NumberColumnTest : public FileDisplayTest {
protected:
    NumberColumnTest() { window.client = Rect{0, 0, kCols, 2}; }

    // Shows the data from the position in the mode, painted twice so that
    // the position has settled.
    void Show(const unsigned char* data, std::int64_t length, DisplayMode mode, const DisplayPosition& pos)
    {
        display.SetData(data, length, CFileStatus{});
        display.SetMode(mode);
        display.m_pos = pos;
        display.DrawWindow(grid);
        grid.Clear(0xFFFFFF);
        display.DrawWindow(grid);
    }

    // The first data row shows `number` whole in a column `width` cells wide,
    // the blank after it, and from there the row's first byte, which every cell
    // of the column and the first data cell designate; the header row's
    // heading ends before the column's last cell and is followed by `ruler`.
    void ExpectColumn(int width, const std::string& number, const char* heading, const std::string& ruler,
                      const std::string& firstCells)
    {
        const CLineLayout& layout = *display.m_pLayout;
        ASSERT_GE(layout.m_nColumns, 3);
        EXPECT_EQ(layout.m_columns[0]->m_nWidth, width);
        EXPECT_EQ(layout.m_columns[1]->m_nStart, width);
        // The data columns give up the cells the numbers take: the gutter's
        // first cell stays on the last visible column (Hex: within three).
        const int gutter = layout.m_columns.back()->m_nStart;
        if (display.m_nMode == DisplayMode::Hex) {
            EXPECT_EQ(layout.m_nRowWidth, (kCols - width - 2) / 4);
            EXPECT_LE(gutter, kCols - 1);
            EXPECT_GT(gutter, kCols - 1 - 4);
        } else {
            EXPECT_EQ(gutter, kCols - 1);
        }

        const std::string header = std::string(static_cast<size_t>(width - 5), ' ') + heading + " " + ruler;
        EXPECT_EQ(grid.RowText(0).substr(0, header.size()), header);
        const std::string row = number + std::string(static_cast<size_t>(width) - number.size(), ' ') + firstCells;
        EXPECT_EQ(grid.RowText(1).substr(0, row.size()), row);

        const std::int64_t first = layout.m_rows[1]->offset;
        EXPECT_EQ(layout.HitTest(width, 1), first);
        EXPECT_EQ(layout.HitTest(width - 1, 1), first);
        EXPECT_EQ(layout.HitTest(0, 1), first);
    }

    static constexpr int kCols = 40;
    CTextGridDeviceContext grid{kCols, 2};
};

// The offset column is as wide as the file's largest offset needs, and at
// least the seven cells every file up to 16 MiB has. The row shown starts at
// the last multiple of 8 in the file, put at the left by the shift: the ruler
// above it starts a group.
TEST_F(NumberColumnTest, OffsetsAreNeverCut)
{
    struct Case {
        const char* what;
        std::int64_t length;
        int width;
        const char* number;
    };
    const Case cases[] = {
        {"empty", 0, 7, ""},
        {"one byte", 1, 7, "00000"},
        {"16 MiB - 1", (16 << 20) - 1, 7, "fffff8"},
        {"16 MiB", 16 << 20, 7, "fffff8"},
        {"16 MiB + 1", (16 << 20) + 1, 8, "1000000"},
        {"256 MiB", 256 << 20, 8, "ffffff8"},
        {"256 MiB + 1", (256 << 20) + 1, 9, "10000000"},
        {"2 GiB - 1", 0x7FFFFFFF, 9, "7ffffff8"},
        {"2 GiB + 1", 0x80000001, 9, "80000000"},
        {"4 GiB", 0x100000000, 9, "fffffff8"},
        {"4 GiB + 1", 0x100000001, 10, "100000000"},
        {"64 GiB", 0x1000000000, 10, "ffffffff8"},
        {"64 GiB + 1", 0x1000000001, 11, "1000000000"},
    };
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == DisplayMode::Raw ? ", Raw" : ", Hex"));
            const ZeroPages pages(c.length);
            ASSERT_NE(pages.Data(), nullptr);
            const std::int64_t shown = std::max<std::int64_t>(c.length - 1, 0) & ~7;
            // Where the row width lands it: the top on a row, the rest as shift.
            Show(pages.Data(), c.length, mode, {});
            const std::int64_t w = display.m_pLayout->m_nRowWidth;
            Show(pages.Data(), c.length, mode, {shown - shown % w, shown % w, 1});
            if (c.length == 0) {
                EXPECT_EQ(display.m_pLayout->m_columns[0]->m_nWidth, c.width);
                continue;
            }
            ASSERT_EQ(display.m_pLayout->m_rows[1]->offset, shown);
            const std::string ruler = shown % 16 ? "|8" : "|0";
            ExpectColumn(c.width, c.number, "+++=", ruler, mode == DisplayMode::Raw ? "" : "00 ");
        }
    }
}

// The line-number column is as wide as the file's largest line number needs,
// and at least the seven cells of every file under a million lines. The row
// shown is the last line.
TEST_F(NumberColumnTest, LineNumbersAreNeverCut)
{
    struct Case {
        const char* what;
        std::int64_t lines;
        bool lineFeedAtTheEnd;
        int width;
        const char* number;
    };
    const Case cases[] = {
        {"one line", 1, true, 7, "00001"},
        {"999,999 lines", 999'999, true, 7, "999999"},
        {"999,999 line feeds and a last line without one", 1'000'000, false, 8, "1000000"},
        {"1,000,000 lines", 1'000'000, true, 8, "1000000"},
        {"9,999,999 lines", 9'999'999, true, 8, "9999999"},
        {"10,000,000 lines", 10'000'000, true, 9, "10000000"},
    };
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == DisplayMode::Text ? ", Text" : ", Wrap"));
            const std::string data =
                std::string(static_cast<size_t>(c.lines - 1), '\n') + "end" + (c.lineFeedAtTheEnd ? "\n" : "");
            Show(Bytes(data), Len(data), mode, {c.lines - 1, 0, c.lines});
            ASSERT_EQ(display.m_pLayout->m_rows[1]->lineNumber, c.lines);
            ExpectColumn(c.width, c.number, "col=", "    :   1|", "end");
        }
    }
}

// Cells are one pixel in the text grid: points are (column, row).
class SelectionTest : public FileDisplayTest {
protected:
    void Show(const std::string& bytes, DisplayMode mode)
    {
        data = bytes;
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(mode);
        Paint();
    }
    std::string data;
};

TEST_F(SelectionTest, APressSelectsTheByteUnderItAndADragMovesTheFreeEnd)
{
    Show("0123456789abcdef", DisplayMode::Raw); // 72 bytes a row from column 7
    display.BeginSelection(7 + 3, 1);
    EXPECT_TRUE(display.HasSelection());
    EXPECT_EQ(display.SelectedText(), "3");
    display.CopySelection();
    EXPECT_EQ(window.clipboard, "3");

    // Right to left: the anchor is the larger offset, the bytes come in file order.
    display.BeginSelection(7 + 9, 1);
    const int repaints = window.invalidations;
    display.DragSelection(7 + 9, 1);
    EXPECT_EQ(window.invalidations, repaints); // the same end: no repaint
    display.DragSelection(7 + 4, 1);
    EXPECT_EQ(display.m_nSelAnchor, 9);
    EXPECT_EQ(display.m_nSelEnd, 4);
    display.DragSelection(79, 1); // the gutter: the end stays
    display.CopySelection();
    EXPECT_EQ(window.clipboard, "456789");

    // The header row answers like the first data row.
    display.BeginSelection(7 + 5, 0);
    EXPECT_EQ(display.SelectedText(), "5");
}

TEST_F(SelectionTest, APressOnNoByteSelectsNothing)
{
    Show("0123456789", DisplayMode::Raw);
    struct Case {
        const char* where;
        int x, y;
    };
    for (const Case& c : {Case{"gutter", 79, 1}, Case{"below the end", 9, 3}, Case{"right of the last byte", 7 + 12, 1},
                          Case{"outside the window", 200, 1}}) {
        display.BeginSelection(7, 1);
        ASSERT_TRUE(display.HasSelection());
        display.BeginSelection(c.x, c.y);
        EXPECT_FALSE(display.HasSelection()) << c.where;
        EXPECT_EQ(display.SelectedText(), "") << c.where;
        // A drag then records an end, but no selection comes of it.
        display.DragSelection(7 + 2, 1);
        EXPECT_FALSE(display.HasSelection()) << c.where;
    }
    display.CopySelection();
    EXPECT_EQ(window.clipboardSets, 0);
}

TEST_F(SelectionTest, HexSelectionShowsInBothColumnsAndCopiesRawBytes)
{
    const std::string bytes("A\0\r\n\xff\x7f"
                            "bc",
                            8);
    Show(bytes, DisplayMode::Hex);
    const int chars = display.m_pLayout->m_columns[3]->m_nStart;
    display.BeginSelection(chars + 1, 1);
    display.DragSelection(chars + 5, 1);
    Paint();
    EXPECT_EQ(display.m_pLayout->m_ranges[kSelectionSlot], (HighlightRange{1, 6}));
    display.CopySelection();
    EXPECT_EQ(window.clipboard, bytes.substr(1, 5)); // NUL, CR, LF, 0xff, 0x7f: no hex text
    // The hex digits of the selected bytes are the same bytes.
    display.BeginSelection(7 + 3 * 2 + 1, 1);
    EXPECT_EQ(display.SelectedText(), "\r");
}

TEST_F(SelectionTest, ShiftArrowsMoveTheFreeEndWithinTheData)
{
    Show("abcdef", DisplayMode::Text);
    display.ExtendSelection(1);
    EXPECT_FALSE(display.HasSelection()); // nothing to extend
    display.m_nSelAnchor = display.m_nSelEnd = 5;
    display.ExtendSelection(1);
    EXPECT_EQ(display.m_nSelEnd, 5); // the last byte
    display.ExtendSelection(-9);
    EXPECT_EQ(display.m_nSelEnd, 0);
    EXPECT_EQ(display.m_nSelAnchor, 5);
    EXPECT_EQ(display.SelectedText(), "abcdef");
}

TEST_F(SelectionTest, CopyLeavesOutBytesBeyondAShorterFileAndAFailedClipboardChangesNothing)
{
    Show("0123456789", DisplayMode::Raw);
    display.m_nSelAnchor = 6;
    display.m_nSelEnd = 9;
    const std::string shorter = "01234567";
    display.Reload(Bytes(shorter), Len(shorter), CFileStatus{});
    ASSERT_TRUE(display.HasSelection());
    display.CopySelection();
    EXPECT_EQ(window.clipboard, "67");

    window.clipboard = "before";
    window.clipboardAvailable = false;
    display.CopySelection();
    EXPECT_EQ(window.clipboard, "before");
    EXPECT_TRUE(display.HasSelection());
}

TEST_F(SelectionTest, CellInfoDescribesTheByteUnderThePoint)
{
    Show(std::string(26, '.') + "A", DisplayMode::Raw);
    Rect cell;
    std::string text;
    ASSERT_TRUE(display.GetCellInfo(7 + 26, 1, cell, text));
    EXPECT_EQ(text, "Offset 26 bytes (hex 1a) Char 65 (hex 41) Row 2 Col 34");
    EXPECT_EQ(cell, (Rect{33, 1, 34, 2}));
    text.clear();
    EXPECT_TRUE(display.GetCellInfo(79, 1, cell, text)); // the gutter: a cell, no byte
    EXPECT_EQ(text, "");
    EXPECT_FALSE(display.GetCellInfo(80, 1, cell, text));
    EXPECT_FALSE(display.GetCellInfo(-1, 1, cell, text));
}

// The panes follow the window: its top as it scrolls, its selection (cut at
// the end of a shorter file), the mode, and the lines of its index as they
// are counted.
TEST_F(SelectionTest, ThePanesFollowTheTopTheSelectionTheModeAndTheCount)
{
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    Show(lines, DisplayMode::Text); // 3,000 × 6 bytes and 10,890 digits: 28,890 bytes
    const auto panes = [this] {
        return std::vector<std::string>{display.GetPaneText(1), display.GetPaneText(2), display.GetPaneText(3)};
    };
    EXPECT_EQ(panes(), (std::vector<std::string>{"Line 1", "", "28.2 KiB, 3,000 lines, Text"}));
    display.GotoLine(1500);
    Paint();
    EXPECT_EQ(display.GetPaneText(1), "Line 1,500");
    display.SetMode(DisplayMode::Hex);
    Paint();
    EXPECT_EQ(
        display.GetPaneText(1), "Offset 0x" + [&] {
            char hex[20];
            std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(display.m_pLayout->m_nTopOffset));
            return std::string(hex);
        }());
    EXPECT_NE(display.m_pLayout->m_nTopOffset, 0);
    EXPECT_EQ(display.GetPaneText(3), "28.2 KiB, 3,000 lines, Hex");
    display.BeginSelection(7, 1);
    display.ExtendSelection(3);
    EXPECT_EQ(display.GetPaneText(2), "Sel 4 bytes at 0x" + display.GetPaneText(1).substr(9));
    EXPECT_EQ(display.GetPaneText(4), "");

    // A shorter file keeps the part of the selection that reaches into it.
    display.m_nSelAnchor = 8;
    display.m_nSelEnd = 20;
    const std::string shorter = lines.substr(0, 10);
    display.Reload(Bytes(shorter), Len(shorter), CFileStatus{});
    EXPECT_EQ(display.GetPaneText(2), "Sel 2 bytes at 0x8");
    // Read again without an index, in a byte mode: no count of its lines.
    EXPECT_EQ(display.GetPaneText(3), "10 B, Hex");

    // A display given an index says what it has counted, with a "+" until
    // it is complete; bytes after the last line feed are a line.
    const std::string data = "a\nb\nc\nd";
    CLineFeedIndex index(Len(data));
    display.SetData(Bytes(data), Len(data), CFileStatus{}, &index);
    display.SetMode(DisplayMode::Raw);
    EXPECT_EQ(display.GetPaneText(3), "7 B, 0+ lines, Raw");
    index.Append(Bytes(data), 4);
    EXPECT_EQ(display.GetPaneText(3), "7 B, 2+ lines, Raw");
    index.Append(Bytes(data) + 4, 3);
    EXPECT_EQ(display.GetPaneText(3), "7 B, 4 lines, Raw");

    // Without an index a byte mode never counts the lines: they are left out.
    display.SetData(Bytes(data), Len(data), CFileStatus{});
    display.SetMode(DisplayMode::Hex);
    Paint();
    EXPECT_EQ(display.GetPaneText(3), "7 B, Hex");
}

// In Raw and Hex mode the cell just after the file's last byte, in every
// column that shows bytes and on the header row too, names no byte: it has no
// tool tip text and a press there selects nothing. The cell before it names
// the last byte.
TEST_F(SelectionTest, TheCellAfterTheLastByteNamesNoByte)
{
    struct Case {
        const char* what;
        DisplayMode mode;
        int cols;
        std::int64_t length;
        std::int64_t shift;
        int column; // of the layout, showing bytes
        int cellsPerByte;
        int row;       // where the last byte is shown
        int afterRow;  // and the cell after it
        int afterCell; // from the column's start
    };
    const Case cases[] = {
        {"Raw, a short last row", DisplayMode::Raw, 80, 10, 0, 1, 1, 1, 1, 10},
        {"Raw, on the header row", DisplayMode::Raw, 80, 10, 0, 1, 1, 0, 0, 10},
        {"Raw, shifted", DisplayMode::Raw, 80, 10, 3, 1, 1, 1, 1, 7},
        {"Raw, a full last row", DisplayMode::Raw, 24, 32, 0, 1, 1, 2, 3, 0},
        {"Hex digits", DisplayMode::Hex, 80, 10, 0, 1, 3, 1, 1, 30},
        {"Hex digits' blank", DisplayMode::Hex, 80, 10, 0, 1, 3, 1, 1, 32},
        {"Hex digits on the header row", DisplayMode::Hex, 80, 10, 0, 1, 3, 0, 0, 31},
        {"Hex characters", DisplayMode::Hex, 80, 10, 0, 3, 1, 1, 1, 10},
        {"Hex characters, a full last row", DisplayMode::Hex, 73, 32, 0, 3, 1, 2, 3, 0},
    };
    for (const Case& c : cases) {
        window.client = Rect{0, 0, c.cols, 25};
        std::string bytes;
        for (std::int64_t i = 0; i < c.length; ++i)
            bytes += static_cast<char>('A' + i % 26);
        display.m_pos = {0, c.shift, 1};
        Show(bytes, c.mode);
        const CColumn& column = *display.m_pLayout->m_columns[static_cast<size_t>(c.column)];
        const int width = display.m_pLayout->m_nRowWidth;
        const int lastCell = column.m_nStart + ((c.length - 1 - c.shift) % width) * c.cellsPerByte;
        EXPECT_EQ(display.m_pLayout->HitTest(lastCell, c.row), c.length - 1) << c.what;

        const int x = column.m_nStart + c.afterCell;
        EXPECT_EQ(display.m_pLayout->HitTest(x, c.afterRow), std::nullopt) << c.what;
        Rect cell;
        std::string text;
        EXPECT_TRUE(display.GetCellInfo(x, c.afterRow, cell, text)) << c.what;
        EXPECT_EQ(text, "") << c.what;
        display.BeginSelection(x, c.afterRow);
        EXPECT_FALSE(display.HasSelection()) << c.what;
        display.CopySelection();
    }
    EXPECT_EQ(window.clipboardSets, 0);
}

// With UTF-8 drawn, a drag takes whole characters whichever way it goes, and
// Copy gives exactly the bytes highlighted; without it, bytes as ever.
TEST_F(SelectionTest, AUtf8DragTakesWholeCharactersAndCopiesWhatItHighlights)
{
    const std::string japanese = "x\xe6\x97\xa5\xe6\x9c\xacy\n";     // cells: x 0, two ideographs 1-2 and 3-4, y 5
    const std::string hebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\n"; // four letters, a cell each
    const std::string marked = "ne\xcc\x81"
                               "e\n"; // n, e with an acute accent, e
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";
    struct Case {
        const char* what;
        const std::string& line;
        DisplayMode mode;
        bool utf8;
        int pressed, released; // cells of the text column
        std::string copied;
        int firstCell, cells; // the cells highlighted
    };
    const Case cases[] = {
        {"two ideographs, left to right", japanese, DisplayMode::Wrap, true, 1, 3, nihon, 1, 4},
        {"two ideographs, right to left", japanese, DisplayMode::Wrap, true, 4, 2, nihon, 1, 4},
        {"two ideographs in Text mode", japanese, DisplayMode::Text, true, 2, 4, nihon, 1, 4},
        {"a click on an ideograph's second cell", japanese, DisplayMode::Wrap, true, 4, 4, "\xe6\x9c\xac", 3, 2},
        {"back over the anchor's character", japanese, DisplayMode::Wrap, true, 3, 0, "x" + nihon, 0, 5},
        {"three Hebrew letters", hebrew, DisplayMode::Wrap, true, 0, 2, "\xd7\xa9\xd7\x9c\xd7\x95", 0, 3},
        {"three Hebrew letters, right to left", hebrew, DisplayMode::Text, true, 3, 1, "\xd7\x9c\xd7\x95\xd7\x9d", 1,
         3},
        {"a letter and its mark", marked, DisplayMode::Wrap, true, 1, 1, "e\xcc\x81", 1, 1},
        {"from the next letter back to the marked one", marked, DisplayMode::Text, true, 2, 1,
         "e\xcc\x81"
         "e",
         1, 2},
        {"UTF-8 off: bytes", japanese, DisplayMode::Wrap, false, 1, 3, "\xe6\x97\xa5", 1, 3},
        {"UTF-8 off, right to left", japanese, DisplayMode::Text, false, 4, 2, "\x97\xa5\xe6", 2, 3},
    };
    const Colour selected = ColourTable::Entry(ColourPair::FirstHighlight + kSelectionSlot, 0);
    for (const Case& c : cases) {
        display.SetUtf8(c.utf8);
        Show(c.line, c.mode);
        const int text = display.m_pLayout->m_columns[1]->m_nStart;
        display.BeginSelection(text + c.pressed, 1);
        display.DragSelection(text + c.released, 1);
        display.CopySelection();
        EXPECT_EQ(window.clipboard, c.copied) << c.what;
        EXPECT_EQ(display.SelectedText(), c.copied) << c.what;
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        display.DrawWindow(dc);
        const std::int64_t first = std::min(display.m_nSelAnchor, display.m_nSelEnd);
        EXPECT_EQ(display.m_pLayout->m_ranges[kSelectionSlot],
                  (HighlightRange{first, first + static_cast<std::int64_t>(c.copied.size())}))
            << c.what;
        for (int cell = 0; cell < 8; ++cell)
            EXPECT_EQ(dc.ColourAt(text + cell, 1) == selected, cell >= c.firstCell && cell < c.firstCell + c.cells)
                << c.what << ", cell " << cell;
    }
}

// Shift with an arrow moves the free end a character at a time where UTF-8 is
// drawn, a byte at a time where it is not, and stops at the ends of the data.
TEST_F(SelectionTest, Utf8ShiftArrowsMoveTheFreeEndByCharacters)
{
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";
    const std::string line = "a" + nihon + "e\xcc\x81"; // cells: a 0, ideographs 1-2 and 3-4, e and its mark 5
    struct Case {
        const char* what;
        bool utf8;
        int pressed;
        std::vector<std::pair<int, std::string>> steps; // the arrow, and the bytes selected after it
    };
    const Case cases[] = {
        {"right from the first character",
         true,
         0,
         {{1, "a\xe6\x97\xa5"},
          {1, "a" + nihon},
          {1, line},
          {1, line},
          {-1, "a" + nihon},
          {-1, "a\xe6\x97\xa5"},
          {-1, "a"},
          {-1, "a"}}},
        {"left from the second ideograph",
         true,
         3,
         {{-1, nihon},
          {-1, "a" + nihon},
          {-1, "a" + nihon},
          {1, nihon},
          {1, "\xe6\x9c\xac"},
          {1, "\xe6\x9c\xac"
              "e\xcc\x81"}}},
        {"from the marked letter back past it",
         true,
         5,
         {{-1, "\xe6\x9c\xac"
               "e\xcc\x81"},
          {1, "e\xcc\x81"},
          {1, "e\xcc\x81"}}},
        {"UTF-8 off: a byte at a time",
         false,
         1,
         {{1, "\xe6\x97"}, {1, "\xe6\x97\xa5"}, {-1, "\xe6\x97"}, {-1, "\xe6"}, {-1, "a\xe6"}}},
    };
    for (const Case& c : cases) {
        display.SetUtf8(c.utf8);
        Show(line, DisplayMode::Wrap);
        const int text = display.m_pLayout->m_columns[1]->m_nStart;
        display.BeginSelection(text + c.pressed, 1);
        for (const auto& [delta, bytes] : c.steps) {
            display.ExtendSelection(delta);
            EXPECT_EQ(display.SelectedText(), bytes) << c.what << ", then " << delta;
            Paint();
            const HighlightRange shown = display.m_pLayout->m_ranges[kSelectionSlot];
            EXPECT_EQ(data.substr(static_cast<size_t>(shown.first), static_cast<size_t>(shown.end - shown.first)),
                      bytes)
                << c.what << ", then " << delta;
        }
    }
}

// Whole characters selected where UTF-8 is drawn stay whole in Hex mode; a
// selection made in Hex mode that ends inside a character is highlighted and
// copied whole where UTF-8 is drawn, and as its bytes where it is not.
TEST_F(SelectionTest, ASelectionOfWholeCharactersReadsTheSameInEveryMode)
{
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";
    display.SetUtf8(true);
    Show("x" + nihon + "\n", DisplayMode::Wrap);
    const int text = display.m_pLayout->m_columns[1]->m_nStart;
    display.BeginSelection(text + 3, 1);
    display.DragSelection(text + 1, 1);
    ASSERT_EQ(display.SelectedText(), nihon);
    display.SetMode(DisplayMode::Hex);
    EXPECT_EQ(display.SelectedText(), nihon);
    EXPECT_EQ(display.m_pLayout->m_ranges[kSelectionSlot], (HighlightRange{1, 7}));

    display.m_nSelAnchor = 2; // in Hex mode, from the first ideograph's second byte
    display.m_nSelEnd = 4;    // to the second one's first
    EXPECT_EQ(display.SelectedText(), "\x97\xa5\xe6");
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        display.SetMode(mode);
        EXPECT_EQ(display.SelectedText(), nihon);
        EXPECT_EQ(display.m_pLayout->m_ranges[kSelectionSlot], (HighlightRange{1, 7}));
    }
    display.SetUtf8(false);
    display.RebuildLayout();
    EXPECT_EQ(display.SelectedText(), "\x97\xa5\xe6");
    EXPECT_EQ(display.m_pLayout->m_ranges[kSelectionSlot], (HighlightRange{2, 5}));
}

// 16 bytes a row, 1000 bytes, 20 rows: Goto takes row indexes.
TEST_F(FileDisplayTest, GotoInRawAndHexModeTakesARowIndex)
{
    const std::string data(1000, 'g');
    for (const auto& [mode, cols] : {std::pair{DisplayMode::Raw, 24}, {DisplayMode::Hex, 73}}) {
        window.client = Rect{0, 0, cols, 20};
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(mode);
        Paint();
        ASSERT_EQ(display.m_pLayout->m_nRowWidth, 16);
        const std::int64_t lastTop = display.m_pLayout->MaxTop();
        for (const auto& [row, offset] : {std::pair{3, 48}, {500, lastTop}, {-7, 0}, {0x7FFFFFFF, lastTop}}) {
            display.GotoLine(row);
            EXPECT_EQ(display.m_pos.nOffset, offset) << row;
        }
        // Confirming the prefilled line number of a file without line feeds
        // goes to the second row.
        display.m_pos = {0, 0, 1};
        Paint();
        display.GotoLine(display.GetTopLine());
        EXPECT_EQ(display.m_pos.nOffset, 16);
    }
}

// Goto n in Text and Wrap mode puts the start of line n at the top, however
// many rows the lines before it wrap into and wherever in a line the top is,
// within the largest top; anything below 2 is the start of the file.
TEST_F(FileDisplayTest, GotoInTextAndWrapModePutsTheLineTypedAtTheTop)
{
    std::string data;
    std::vector<std::int64_t> lineStarts{0}; // of line k at k - 1
    for (int line = 1; line <= 100; ++line) {
        data += std::string(static_cast<size_t>(5 + (line % 4) * 45), static_cast<char>('a' + line % 26)) + "\n";
        lineStarts.push_back(Len(data));
    }
    lineStarts.pop_back();
    window.client = Rect{0, 0, 48, 20}; // rows of some 40 cells: most lines wrap
    display.SetData(Bytes(data), Len(data), CFileStatus{});
    constexpr std::int64_t kBeyond = 0x7FFFFFFF;
    struct Case {
        std::int64_t top;      // an offset, not always a line's start
        std::int64_t line;     // typed
        std::int64_t expected; // the line at the top; 0: the largest top
    };
    const std::int64_t insideLine60 = lineStarts[59] + 50;
    const Case cases[] = {
        {0, 50, 50},
        {lineStarts[79], 50, 50},
        {insideLine60, 50, 50},
        {insideLine60, 60, 60},
        {insideLine60, 61, 61},
        {lineStarts[29], 2, 2},
        {lineStarts[29], 1, 1},
        {lineStarts[29], 0, 1},
        {insideLine60, -3, 1},
        {insideLine60, -kBeyond - 1, 1},
        {0, 100, 0},
        {insideLine60, kBeyond, 0},
    };
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        display.SetMode(mode);
        for (const Case& c : cases) {
            display.m_pos = {c.top, 0, LineNumberAt(Bytes(data), Len(data), c.top)};
            Paint();
            const std::int64_t largestTop = display.m_pLayout->MaxTop();
            display.GotoLine(c.line);
            const std::string what = std::string(mode == DisplayMode::Text ? "Text" : "Wrap") + ", from " +
                                     std::to_string(c.top) + " to " + std::to_string(c.line);
            if (c.expected > 0) {
                ASSERT_LT(lineStarts[static_cast<size_t>(c.expected - 1)], largestTop) << what;
                EXPECT_EQ(display.m_pos.nOffset, lineStarts[static_cast<size_t>(c.expected - 1)]) << what;
                EXPECT_EQ(display.m_pos.nLine, c.expected) << what;
            } else {
                if (c.line <= 100) {
                    ASSERT_GT(lineStarts[static_cast<size_t>(c.line - 1)], largestTop) << what;
                }
                EXPECT_EQ(display.m_pos.nOffset, largestTop) << what;
                EXPECT_EQ(display.m_pos.nLine, LineNumberAt(Bytes(data), Len(data), largestTop)) << what;
            }
            Paint(); // the top stays where the jump put it
            EXPECT_EQ(display.m_pos.nOffset,
                      c.expected > 0 ? lineStarts[static_cast<size_t>(c.expected - 1)] : largestTop)
                << what;
        }
    }
}

// UTF-8 Text turned on or off in Wrap mode on a line long enough for its
// rows to be remembered: scrolling then goes by the rows counted the new way,
// just as in a window that counted them that way from the start.
TEST_F(FileDisplayTest, TurningUtf8OnOrOffCountsTheRowsOfALongLineAfresh)
{
    // One cell for each accented letter with UTF-8, two without.
    std::string data = "first\n";
    while (data.size() < 300 * 1024)
        data += "caf\xc3\xa9 cr\xc3\xa8me ";
    data += "\nlast\n";
    window.client = Rect{0, 0, 80, 25};
    // Where each step leaves the top; a page back from the end crosses the
    // long line's remembered rows.
    const auto walk = [&](CFileDisplay& d) {
        std::vector<DisplayPosition> tops;
        const auto step = [&](int code) {
            d.VScroll(code, 0);
            CTextGridDeviceContext dc(window.client.right, window.client.bottom);
            d.DrawWindow(dc);
            tops.push_back(d.m_pos);
        };
        for (int i = 0; i < 3; ++i)
            step(ScrollCode::PageUp);
        step(ScrollCode::LineUp);
        step(ScrollCode::Bottom);
        for (int i = 0; i < 40; ++i)
            step(ScrollCode::PageUp);
        step(ScrollCode::LineDown);
        return tops;
    };
    for (const bool before : {false, true}) {
        display.SetUtf8(before);
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(DisplayMode::Wrap);
        display.m_pos = {0, 0, 1};
        Paint();
        display.VScroll(ScrollCode::Bottom, 0);
        Paint();
        for (int i = 0; i < 5; ++i)
            display.VScroll(ScrollCode::PageUp, 0), Paint();
        const DisplayPosition top = display.m_pos;
        display.SetUtf8(!before);

        CFakeViewWindow freshWindow;
        freshWindow.client = window.client;
        CFileDisplay fresh(&freshWindow);
        fresh.SetUtf8(!before);
        fresh.SetData(Bytes(data), Len(data), CFileStatus{});
        fresh.SetMode(DisplayMode::Wrap);
        fresh.m_pos = top;
        Paint();
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        fresh.DrawWindow(dc);
        const std::string what = before ? "turned off" : "turned on";
        EXPECT_EQ(display.m_pos, fresh.m_pos) << what;
        EXPECT_EQ(display.m_pLayout->MaxTop(), fresh.m_pLayout->MaxTop()) << what;
        EXPECT_EQ(walk(display), walk(fresh)) << what;
    }
}

// Bookmarks at 100, 500 and 900 of 1000 bytes in Raw mode, 16 bytes a row.
class BookmarkTest : public FileDisplayTest {
protected:
    void SetUp() override
    {
        data = std::string(1000, 'b');
        window.client = Rect{0, 0, 24, 6}; // 16 bytes a row, 5 data rows
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(DisplayMode::Raw);
        display.m_bookmarks = {100, 500, 900};
        Paint();
    }
    // The top after a jump from the given top, as the next paint shows it.
    std::int64_t From(std::int64_t top, void (CFileDisplay::*jump)())
    {
        display.m_pos = {top, 0, 1};
        Paint();
        (display.*jump)();
        return display.m_pos.nOffset;
    }
    std::string data;
};

TEST_F(BookmarkTest, NextAndPreviousGoRoundTheEnds)
{
    struct Case {
        std::int64_t top;
        std::int64_t next, previous;
    };
    // Tops are row starts: 96 holds 100, 496 holds 500, 896 holds 900.
    const Case cases[] = {
        {0, 100, 900}, {96, 100, 900}, {112, 500, 100}, {496, 500, 100}, {512, 900, 500}, {912, 100, 900},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(From(c.top, &CFileDisplay::NextBookmark), c.next) << "next from " << c.top;
        EXPECT_EQ(From(c.top, &CFileDisplay::PreviousBookmark), c.previous) << "previous from " << c.top;
    }
    // With the top on a bookmark, that bookmark is skipped both ways.
    display.m_bookmarks = {96, 496, 896};
    EXPECT_EQ(From(496, &CFileDisplay::NextBookmark), 896);
    EXPECT_EQ(From(496, &CFileDisplay::PreviousBookmark), 96);
    EXPECT_EQ(From(896, &CFileDisplay::NextBookmark), 96);
    EXPECT_EQ(From(96, &CFileDisplay::PreviousBookmark), 896);
    display.m_bookmarks = {496};
    EXPECT_EQ(From(496, &CFileDisplay::NextBookmark), 496);
    EXPECT_EQ(From(0, &CFileDisplay::PreviousBookmark), 496);
}

TEST_F(BookmarkTest, ABookmarkBeyondTheLargestTopStopsThereAndShowsLower)
{
    display.m_bookmarks = {990};
    const std::int64_t maxTop = display.m_pLayout->MaxTop();
    ASSERT_LT(maxTop, 990);
    display.NextBookmark();
    EXPECT_EQ(display.m_pos.nOffset, maxTop);
    Paint();
    bool shown = false;
    for (size_t r = 2; r < display.m_pLayout->m_rows.size(); ++r)
        shown |= display.m_pLayout->m_rows[r]->bookmarked != 0;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(display.m_pLayout->m_rows[1]->bookmarked);
}

TEST_F(BookmarkTest, ToggleWorksOnTheTopRowAndClearRemovesAll)
{
    display.m_bookmarks.clear();
    display.m_pos = {40, 0, 1};
    Paint(); // the top row starts at 32
    display.ToggleBookmark();
    EXPECT_EQ(display.m_bookmarks, (BookmarkSet{32}));
    display.ToggleBookmark();
    EXPECT_FALSE(display.HasBookmarks());
    display.ToggleBookmark();
    display.m_pos = {0, 0, 1};
    Paint();
    display.ToggleBookmark();
    EXPECT_EQ(display.m_bookmarks, (BookmarkSet{0, 32}));
    display.ClearBookmarks();
    EXPECT_FALSE(display.HasBookmarks());
    display.NextBookmark(); // nothing to go to
    EXPECT_EQ(display.m_pos.nOffset, 0);
}

TEST_F(BookmarkTest, ABookmarkMadeInTextModeShowsOnItsRowInHexMode)
{
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\n";
    data = lines;
    window.client = Rect{0, 0, 80, 10};
    display.SetData(Bytes(data), Len(data), CFileStatus{});
    display.m_bookmarks.clear();
    display.SetMode(DisplayMode::Text);
    display.m_pos = {7, 0, 2}; // "line 1"
    Paint();
    display.ToggleBookmark();
    EXPECT_EQ(display.m_bookmarks, (BookmarkSet{7}));
    display.m_pos = {0, 0, 1};
    display.SetMode(DisplayMode::Hex);
    Paint();
    // 17 bytes a row: offset 7 is on the first data row only.
    EXPECT_TRUE(display.m_pLayout->m_rows[1]->bookmarked);
    EXPECT_FALSE(display.m_pLayout->m_rows[2]->bookmarked);
}

// Lines a few strides of the index apart, so that the index has work to do.
std::string SpreadLines()
{
    std::string data;
    for (int i = 0; data.size() < (5u << 20); ++i)
        data += std::string(static_cast<size_t>((i * 7919) % 90000), 'x') + "\n";
    return data + "no line feed at the end";
}

// Goto by line through the index goes where the walk over the lines goes, for
// every line and beyond the last.
TEST_F(FileDisplayTest, GotoByLineThroughTheIndexGoesWhereTheWalkGoes)
{
    const std::string data = SpreadLines();
    CLineFeedIndex index;
    index.Append(Bytes(data), Len(data));
    const auto lines = std::count(data.begin(), data.end(), '\n') + 1;
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        CFileDisplay walked(&window);
        walked.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetData(Bytes(data), Len(data), CFileStatus{}, &index);
        for (CFileDisplay* d : {&display, &walked}) {
            d->SetMode(mode);
            CTextGridDeviceContext dc(window.client.right, window.client.bottom);
            d->DrawWindow(dc);
        }
        for (const std::int64_t n : {std::int64_t{1}, std::int64_t{2}, lines / 3, lines / 2, lines - 30, lines - 1,
                                     lines, lines + 1, std::int64_t{INT64_MAX}}) {
            display.GotoLine(n);
            walked.GotoLine(n);
            ASSERT_EQ(display.m_pos, walked.m_pos) << n;
        }
    }
}

// A step that needs lines the index has not counted awaits them; one whose
// wait is given up throws, and its top is put back. The modes of bytes need
// no line number: theirs is counted when a mode of lines needs it.
TEST_F(FileDisplayTest, AStepBeyondTheCountedLinesAwaitsThemOrIsGivenUp)
{
    std::string data = SpreadLines();
    while (data.size() < (90u << 20)) // lines beyond what the first mebibyte counts
        data += std::string(99, 'y') + "\n";
    CLineFeedIndex index(Len(data));
    index.Append(Bytes(data), 1 << 20);
    display.SetData(Bytes(data), Len(data), CFileStatus{}, &index);
    int waits = 0;
    const auto giveUp = [&](const std::function<bool()>&) {
        ++waits;
        throw waits;
    };
    const auto countOn = [&](const std::function<bool()>& ready) {
        ++waits;
        EXPECT_FALSE(ready());
        index.Append(Bytes(data) + index.Covered(), Len(data) - index.Covered()); // the count goes on
        EXPECT_TRUE(ready());
    };
    display.SetAwaitLines(giveUp);

    display.SetMode(DisplayMode::Hex);
    Paint();
    display.VScroll(ScrollCode::Bottom, 0);
    Paint();
    EXPECT_EQ(waits, 0) << "Hex mode waits for no count";
    EXPECT_EQ(display.m_pos.nLine, kLineNotCounted);
    const DisplayPosition atTheEnd = display.m_pos;
    EXPECT_THROW(display.SetMode(DisplayMode::Text), int);
    EXPECT_EQ(display.m_nMode, DisplayMode::Hex) << "a mode change given up changes nothing";
    display.RestoreTop(atTheEnd);
    display.SetAwaitLines(countOn);
    display.SetMode(DisplayMode::Text);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(display.m_pos.nLine, LineNumberAt(Bytes(data), Len(data), display.m_pos.nOffset));

    CLineFeedIndex again(Len(data));
    again.Append(Bytes(data), 1 << 20);
    display.SetData(Bytes(data), Len(data), CFileStatus{}, &again);
    display.SetMode(DisplayMode::Text);
    display.VScroll(ScrollCode::Top, 0);
    Paint();
    display.SetAwaitLines(giveUp);
    const DisplayPosition before = display.m_pos;
    EXPECT_THROW(display.VScroll(ScrollCode::Bottom, 0), int);
    EXPECT_EQ(waits, 3);
    display.RestoreTop(before);
    Paint();
    EXPECT_EQ(display.m_pos, before);
}

// A search gives back every stretch it has passed, from just after its start
// to the stretch of its hit, which it keeps.
TEST_F(FileDisplayTest, ASearchGivesBackTheStretchesItHasPassed)
{
    std::string data(10000, 'a');
    data.replace(7000, 6, "needle");
    display.SetData(Bytes(data), Len(data), CFileStatus{});
    display.SetPattern("needle");
    std::vector<std::pair<std::int64_t, std::int64_t>> given;
    display.SetGiveBack([&](std::int64_t from, std::int64_t to) { given.emplace_back(from, to); });
    ASSERT_TRUE(display.Search({}, 1000));
    EXPECT_EQ(display.m_nFoundOffset, 7000);
    ASSERT_EQ(given.size(), 6u);
    for (size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(given[i].first, 1 + 1000 * static_cast<std::int64_t>(i));
        EXPECT_EQ(given[i].second, given[i].first + 1000 + 5) << "each candidate's whole pattern";
    }
    given.clear();
    display.SetSearchForward(false);
    display.SetPattern("absent");
    display.SetTop(9000);
    Paint();
    EXPECT_FALSE(display.Search({}, 4000));
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given.back().first, 0);
}

} // namespace

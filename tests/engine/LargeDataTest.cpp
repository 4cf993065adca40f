// Data past the 32-bit ranges: 3, 6 and 64 GiB of zero pages with a marker
// past 2^31, one past 2^32 and one at the end, each followed by a line feed.
// The window's steps, marks, selection and search reach them all.

#include "engine/FileDisplay.h"
#include "platform/LineFeedIndex.h"
#include "platform/TextGridDeviceContext.h"
#include "support/FakeViewWindow.h"
#include "support/ZeroPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;

struct Marker {
    std::int64_t offset;
    std::string text;
};

// The offset as the number column writes it.
std::string Hex(std::int64_t offset)
{
    char text[32];
    std::snprintf(text, sizeof text, "%05llx", static_cast<unsigned long long>(offset));
    return text;
}

class LargeDataTest : public ::testing::TestWithParam<std::int64_t> {
protected:
    LargeDataTest() : pages(GetParam()), display(&window)
    {
        const std::int64_t length = GetParam();
        for (const std::int64_t at : {(std::int64_t{1} << 31) + 5, (std::int64_t{1} << 32) + 7})
            if (at < length - 20)
                markers.push_back({at, at < (std::int64_t{1} << 32) ? "MARK-A\n" : "MARK-B\n"});
        markers.push_back({length - 10, "MARK-END\n"});
        window.client = Rect{0, 0, kCols, kRows};
    }

    void SetUp() override
    {
        ASSERT_NE(pages.Data(), nullptr);
        for (const Marker& m : markers)
            ASSERT_TRUE(pages.Write(m.offset, m.text));
        Give();
        display.SetMode(DisplayMode::Raw);
        Paint();
    }

    // Hands the data to the display with the index of its line feeds, as the
    // document does: the line number of a top far away costs no pass then.
    void Give()
    {
        index = std::make_unique<CLineFeedIndex>(GetParam());
        index->Append(pages.Data(), GetParam());
        display.SetData(pages.Data(), GetParam(), CFileStatus{}, index.get());
    }

    // Paints twice, so that a position set between paints has settled.
    void Paint()
    {
        display.DrawWindow(grid);
        display.DrawWindow(grid);
    }

    [[nodiscard]] const CDisplayRow& Row(int i) const { return *display.m_pLayout->m_rows[static_cast<size_t>(i)]; }
    [[nodiscard]] std::int64_t RowWidth() const { return display.m_pLayout->m_nRowWidth; }
    [[nodiscard]] bool RowHolds(int i, std::int64_t offset) const
    {
        return Row(i).offset <= offset && offset < Row(i).offset + Row(i).count;
    }

    static constexpr int kCols = 80;
    static constexpr int kRows = 25;
    ZeroPages pages;
    std::unique_ptr<CLineFeedIndex> index;
    std::vector<Marker> markers;
    CFakeViewWindow window;
    CFileDisplay display;
    CTextGridDeviceContext grid{kCols, kRows};
};

// What passes over all the data between the markers: on the smaller sizes
// only, as a pass over 64 GiB is a benchmark's work, not a test's.
class LargeDataScanTest : public LargeDataTest {};

TEST_P(LargeDataTest, EachMarkerAtTheTopShowsItsRowWithItsWholeOffset)
{
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex}) {
        display.SetMode(mode);
        for (const Marker& m : markers) {
            SCOPED_TRACE(Hex(m.offset));
            display.SetTop(m.offset);
            Paint();
            const bool atTheEnd = m.offset + RowWidth() * (kRows - 2) > GetParam();
            if (atTheEnd) {
                // The last page: the marker's row is on it, the end on its last row.
                bool shown = false;
                for (int i = 1; i < kRows; ++i)
                    shown = shown || RowHolds(i, m.offset);
                EXPECT_TRUE(shown);
                continue;
            }
            ASSERT_TRUE(RowHolds(1, m.offset));
            EXPECT_EQ(Row(1).offset % RowWidth(), 0);
            EXPECT_EQ(grid.RowText(1).substr(0, Hex(Row(1).offset).size() + 1), Hex(Row(1).offset) + " ");
        }
    }
}

TEST_P(LargeDataTest, TheEndAndAHugeRowNumberShowTheLastByteOnTheLastRow)
{
    const auto expectEnd = [&](const char* how) {
        SCOPED_TRACE(how);
        Paint();
        const CDisplayRow& last = Row(kRows - 1);
        EXPECT_EQ(last.offset + last.count, GetParam());
        EXPECT_EQ(grid.RowText(kRows - 1).substr(0, Hex(last.offset).size()), Hex(last.offset));
    };
    display.VScroll(ScrollCode::Bottom, 0);
    expectEnd("Ctrl+End");
    display.VScroll(ScrollCode::Top, 0);
    display.GotoLine(INT64_MAX);
    expectEnd("Goto of the largest number");
    display.GotoLine(GetParam()); // a row count whose product with the width is past the end
    expectEnd("Goto of the length");
    // The scroll bar's figures are rows of the whole file, 64-bit.
    EXPECT_EQ(window.vertical.maximum, (GetParam() + RowWidth() - 1) / RowWidth() - 1);
    EXPECT_EQ(window.vertical.position + kRows - 2, window.vertical.maximum);
}

TEST_P(LargeDataTest, GotoAndTheThumbReachRowsPastThe32BitRange)
{
    for (const Marker& m : markers) {
        const std::int64_t row = m.offset / RowWidth();
        if ((row + kRows) * RowWidth() > GetParam())
            continue;
        display.GotoLine(row);
        Paint();
        EXPECT_EQ(Row(1).offset, row * RowWidth());
        display.VScroll(ScrollCode::Top, 0);
        display.VScroll(ScrollCode::ThumbPosition, row);
        Paint();
        EXPECT_EQ(Row(1).offset, row * RowWidth());
    }
}

TEST_P(LargeDataTest, BookmarksOnTheMarkersStepInOrderAndRoundTheEnds)
{
    std::vector<std::int64_t> tops;
    for (const Marker& m : markers) {
        display.SetTop(m.offset);
        Paint();
        display.ToggleBookmark();
        tops.push_back(Row(1).offset);
    }
    display.VScroll(ScrollCode::Top, 0);
    Paint();
    for (size_t round = 0; round < 2; ++round) {
        for (const std::int64_t top : tops) {
            display.NextBookmark();
            Paint();
            EXPECT_TRUE(RowHolds(1, top) || display.m_pos.nOffset == display.m_pLayout->MaxTop()) << top;
            EXPECT_TRUE(display.m_pLayout->m_rows[1]->bookmarked || Row(1).offset != top);
        }
    }
    display.VScroll(ScrollCode::Top, 0);
    Paint();
    display.PreviousBookmark();
    Paint();
    bool lastShown = false;
    for (int i = 1; i < kRows; ++i)
        lastShown = lastShown || RowHolds(i, tops.back());
    EXPECT_TRUE(lastShown);
}

TEST_P(LargeDataTest, ASelectionOverAMarkerCopiesItsBytes)
{
    for (const Marker& m : markers) {
        SCOPED_TRACE(Hex(m.offset));
        display.SetTop(m.offset);
        Paint();
        int row = 1;
        while (row < kRows - 1 && !RowHolds(row, m.offset))
            ++row;
        ASSERT_TRUE(RowHolds(row, m.offset));
        const int numbers = display.m_pLayout->NumberColumnWidth();
        display.BeginSelection(numbers + static_cast<int>(m.offset - Row(row).offset), row);
        display.ExtendSelection(static_cast<int>(m.text.size()) - 1);
        EXPECT_EQ(display.SelectedText(), m.text);
        display.CopySelection();
        EXPECT_EQ(window.clipboard, m.text);
        display.ClearSelection();
    }
}

TEST_P(LargeDataScanTest, TextModeNumbersTheLinesPastTheMarkers)
{
    // Forty short lines before the end marker's, so that the lines after each
    // marker fill more than a page.
    constexpr int kShortLines = 40;
    ASSERT_TRUE(pages.Write(GetParam() - 100, std::string(kShortLines, '\n')));
    Give();
    display.SetMode(DisplayMode::Text);
    Paint();
    // Line k + 2 starts after marker k's line feed.
    for (size_t k = 0; k + 1 < markers.size(); ++k) {
        const auto line = static_cast<std::int64_t>(k) + 2;
        display.GotoLine(line);
        Paint();
        EXPECT_EQ(Row(1).offset, markers[k].offset + static_cast<std::int64_t>(markers[k].text.size()));
        EXPECT_EQ(Row(1).lineNumber, line);
        EXPECT_EQ(grid.RowText(1).substr(0, 6), "0000" + std::to_string(line) + " ");
    }
    display.VScroll(ScrollCode::Bottom, 0);
    Paint();
    // The byte after the end marker's line feed is a line of its own.
    const auto lines = static_cast<std::int64_t>(markers.size()) + kShortLines + 1;
    EXPECT_EQ(display.GetTopLine(), lines - (kRows - 1) + 1); // the last line on the last row
    std::int64_t lastShown = 0;
    for (int i = 1; i < kRows; ++i)
        lastShown = std::max(lastShown, Row(i).lineNumber);
    EXPECT_EQ(lastShown, lines);
}

TEST_P(LargeDataScanTest, FindReachesEachMarkerFromBothEnds)
{
    display.SetPattern("mark-");
    display.SetSearchOptions({true, true});
    for (const Marker& m : markers) {
        ASSERT_TRUE(display.Search()) << Hex(m.offset);
        EXPECT_EQ(display.m_nFoundOffset, m.offset);
        EXPECT_EQ(display.m_nFoundLength, 5);
    }
    EXPECT_FALSE(display.Search());
    EXPECT_EQ(display.m_nFoundOffset, markers.back().offset) << "a search that fails moves nothing";

    // Backwards from the end: from the last page's top, every marker before it.
    display.SetSearchForward(false);
    display.VScroll(ScrollCode::Bottom, 0);
    Paint();
    const std::int64_t lastTop = Row(1).offset;
    display.SetPattern("MARK-");
    for (auto m = markers.rbegin(); m != markers.rend(); ++m) {
        if (m->offset >= lastTop)
            continue;
        ASSERT_TRUE(display.Search()) << Hex(m->offset);
        EXPECT_EQ(display.m_nFoundOffset, m->offset);
        Paint();
        EXPECT_TRUE(RowHolds(1, m->offset));
    }
    EXPECT_FALSE(display.Search());
}

std::string SizeName(const ::testing::TestParamInfo<std::int64_t>& info)
{
    return std::to_string(info.param / kGiB) + "GiB";
}
INSTANTIATE_TEST_SUITE_P(Sizes, LargeDataTest, ::testing::Values(3 * kGiB, 6 * kGiB, 64 * kGiB), SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LargeDataScanTest, ::testing::Values(3 * kGiB, 6 * kGiB), SizeName);

} // namespace

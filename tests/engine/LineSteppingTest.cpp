#include "engine/LineFeedMemo.h"
#include "engine/LineFeedSearch.h"
#include "engine/LineStepping.h"
#include "engine/ReferenceStepping.h"
#include "engine/WrappedRowMemo.h"
#include "engine/WrappedRowsBackFloor.h"
#include "platform/LineFeedIndex.h"
#include "support/Bytes.h"
#include "support/ZeroPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <sanitizer/asan_interface.h>

namespace {

TEST(CountNewlines, CountsForwardsAndNegatesBackwards)
{
    const std::string data = "a\nb\n\nc";
    EXPECT_EQ(CountNewlines(Bytes(data), Len(data), 0, 6), 3);
    EXPECT_EQ(CountNewlines(Bytes(data), Len(data), 6, 0), -3);
    EXPECT_EQ(CountNewlines(Bytes(data), Len(data), 2, 4), 1);
    EXPECT_EQ(CountNewlines(Bytes(data), Len(data), 4, 4), 0);
    // Offsets outside the data count only what lies inside it.
    EXPECT_EQ(CountNewlines(Bytes(data), Len(data), -5, 100), 3);
}

// Line feeds that fall in the same lane of every 16-byte block, over more
// blocks than one lane's counter holds before it is added up.
TEST(CountNewlines, CountsLineFeedsInTheSameLaneOfManyBlocks)
{
    std::string sixteen;
    for (int i = 0; i < 300; ++i)
        sixteen += "fifteen bytes..\n";
    const std::string cases[] = {std::string(4096, '\n'), std::string(5000, '\n'), sixteen, "x" + sixteen};
    for (const auto& data : cases) {
        const auto* d = Bytes(data);
        const std::int64_t expected = static_cast<std::int64_t>(std::count(data.begin(), data.end(), '\n'));
        EXPECT_EQ(CountNewlines(d, Len(data), 0, Len(data)), expected) << data.size();
        EXPECT_EQ(CountNewlines(d, Len(data), 1, Len(data)), reference::CountNewlines(d, Len(data), 1, Len(data)));
    }
}

TEST(StepLines, FollowsTheLinesOfTheData)
{
    const std::string data = "a\n\nb"; // lines start at 0, 2 and 3
    const auto* d = Bytes(data);
    EXPECT_EQ(StepLines(d, 4, 0, 1), 2);
    EXPECT_EQ(StepLines(d, 4, 2, 1), 1);
    EXPECT_EQ(StepLines(d, 4, 3, 1), 1); // past the last line: the end of the data
    EXPECT_EQ(StepLines(d, 4, 3, 0), 0);
    EXPECT_EQ(StepLines(d, 4, 3, -1), -1);
    EXPECT_EQ(StepLines(d, 4, 3, -2), -3);
    EXPECT_EQ(StepLines(d, 4, 1, 0), -1); // inside line 1: its start
    EXPECT_EQ(StepLines(d, 4, 3, -1000), -3);

    const std::string leadingLf = "\nab\ncd";
    EXPECT_EQ(StepLines(Bytes(leadingLf), 6, 1, -1), -1); // the empty first line
    EXPECT_EQ(StepLines(Bytes(leadingLf), 6, 0, 0), 0);

    const std::string trailingLf = "ab\n";
    EXPECT_EQ(StepLines(Bytes(trailingLf), 3, 3, 0), 0); // the end is a line start
    EXPECT_EQ(StepLines(Bytes(trailingLf), 3, 3, -1), -3);
    EXPECT_EQ(StepLines(nullptr, 0, 0, -1), 0);
    EXPECT_EQ(StepLines(nullptr, 0, 0, 5), 0);
}

// A line of 25 characters that is not the first line, wrapped at 10.
TEST(StepWrappedRows, StepsThroughTheRowsOfALongLine)
{
    const std::string data = "xy\n" + std::string(25, 'a') + "\nnext\n";
    const auto* d = Bytes(data);
    const int n = Len(data);
    const int line = 3;
    EXPECT_EQ(StepWrappedRows(d, n, 10, line, 1), 10);
    EXPECT_EQ(StepWrappedRows(d, n, 10, line, 3), 26);
    EXPECT_EQ(StepWrappedRows(d, n, 10, line + 20, -1), -10);
    EXPECT_EQ(StepWrappedRows(d, n, 10, line + 20, -2), -20);
    EXPECT_EQ(StepWrappedRows(d, n, 10, line + 26, -1), -6); // up from the next line: the last row
    EXPECT_EQ(StepWrappedRows(d, n, 10, line + 15, 0), -5);  // normalised to its row start
}

TEST(StepWrappedRows, FirstLineOfTheFileWrapsLikeAnyOther)
{
    const std::string data = std::string(25, 'a') + "\n";
    const auto* d = Bytes(data);
    EXPECT_EQ(StepWrappedRows(d, 26, 10, 20, -1), -10);
    EXPECT_EQ(StepWrappedRows(d, 26, 10, 10, 0), 0);
    EXPECT_EQ(StepWrappedRows(d, 26, 10, 10, -5), -10);
}

TEST(StepWrappedRows, AnEmptyLineIsOneRow)
{
    const std::string data = "ab\n\ncd";
    EXPECT_EQ(StepWrappedRows(Bytes(data), 6, 10, 3, 1), 1);
    EXPECT_EQ(StepWrappedRows(Bytes(data), 6, 10, 4, -1), -1);
}

// A line of exactly two rows followed by its line feed: the line feed has a row
// of its own, in both directions, so scrolling never sticks on it.
TEST(StepWrappedRows, LineFeedAfterAFullRowHasItsOwnRow)
{
    const std::string data = "top\n" + std::string(20, 'a') + "\nnext\n";
    const auto* d = Bytes(data);
    const int n = Len(data);
    const int line = 4;
    const int lfRow = line + 20;
    const int next = line + 21;
    EXPECT_EQ(line + StepWrappedRows(d, n, 10, line, 1), line + 10);
    EXPECT_EQ(line + StepWrappedRows(d, n, 10, line, 2), lfRow);
    EXPECT_EQ(line + StepWrappedRows(d, n, 10, line, 3), next);
    EXPECT_EQ(lfRow + StepWrappedRows(d, n, 10, lfRow, 1), next);
    EXPECT_EQ(next + StepWrappedRows(d, n, 10, next, -1), lfRow);
    EXPECT_EQ(next + StepWrappedRows(d, n, 10, next, -2), line + 10);
    EXPECT_EQ(lfRow + StepWrappedRows(d, n, 10, lfRow, -1), line + 10);
    EXPECT_EQ(lfRow + StepWrappedRows(d, n, 10, lfRow, 0), lfRow);
}

// The fast scans against the plain loops on random data.
struct RandomData {
    const char* name;
    int lineFeedPercent;
    int tabPercent;
};

class SteppingAgreesWithPlainLoops : public ::testing::TestWithParam<RandomData> {};

// n random bytes with line feeds and tabs in the shares the data asks for.
std::string RandomBytes(std::mt19937& rng, std::int64_t n, const RandomData& kind)
{
    std::string data(static_cast<size_t>(n), '\0');
    for (auto& ch : data) {
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        const bool lf = roll < kind.lineFeedPercent;
        const bool tab = !lf && roll < kind.lineFeedPercent + kind.tabPercent;
        ch = lf ? '\n' : tab ? '\t' : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        if (!lf && ch == '\n' && kind.lineFeedPercent == 0)
            ch = 'x';
    }
    return data;
}

TEST_P(SteppingAgreesWithPlainLoops, OnRandomData)
{
    std::mt19937 rng(20261218u + GetParam().lineFeedPercent);
    for (int round = 0; round < 60; ++round) {
        const int length = std::uniform_int_distribution<int>(0, round < 5 ? 8 : 3000)(rng);
        const std::string data = RandomBytes(rng, length, GetParam());
        const auto* d = Bytes(data);
        // One memo for the data through all the probes, as a window keeps it.
        CLineFeedMemo memo;
        CWrappedRowMemo rowMemo;
        for (int probe = 0; probe < 80; ++probe) {
            const int a = std::uniform_int_distribution<int>(0, length)(rng);
            const int b = std::uniform_int_distribution<int>(0, length)(rng);
            const int w = std::uniform_int_distribution<int>(1, 40)(rng);
            const int count = std::uniform_int_distribution<int>(-60, 60)(rng);
            ASSERT_EQ(CountNewlines(d, length, a, b), reference::CountNewlines(d, length, a, b));
            ASSERT_EQ(StepLines(d, length, a, count), reference::StepLines(d, length, a, count))
                << "start " << a << " count " << count;
            // Wrapped stepping starts at a row start, as the layouts keep it.
            const int rowStart = a + reference::StepWrappedRows(d, length, w, a, 0);
            ASSERT_EQ(StepWrappedRows(d, length, w, rowStart, count),
                      reference::StepWrappedRows(d, length, w, rowStart, count))
                << "start " << rowStart << " width " << w << " count " << count;
            ASSERT_EQ(StepWrappedRows(d, length, w, a, 0), reference::StepWrappedRows(d, length, w, a, 0));

            ASSERT_EQ(CountNewlines(d, length, a, b, &memo), reference::CountNewlines(d, length, a, b));
            ASSERT_EQ(StepLines(d, length, a, count, &memo), reference::StepLines(d, length, a, count));
            ASSERT_EQ(StepWrappedRows(d, length, w, rowStart, count, &memo, &rowMemo),
                      reference::StepWrappedRows(d, length, w, rowStart, count));
            ASSERT_EQ(FindLineFeed(d, a, std::max(a, b), &memo), FindLineFeed(d, a, std::max(a, b)));
        }
    }
}

// The same on data placed past 4 GiB, behind a fence of short lines so that
// no step of the probes walks back into the zeros before it: the offsets, not
// the bytes, are what is large here.
TEST_P(SteppingAgreesWithPlainLoops, OnDataPlacedPastFourGibibytes)
{
    constexpr std::int64_t kFence = 64 << 10;
    constexpr std::int64_t kBase = (std::int64_t{1} << 32) + 12345;
    constexpr std::int64_t kMost = 3000;
    ZeroPages pages(kBase + kMost);
    ASSERT_NE(pages.Data(), nullptr);
    std::string fence;
    while (static_cast<std::int64_t>(fence.size()) < kFence)
        fence += "fence....\n";
    ASSERT_TRUE(pages.Write(kBase - kFence, fence.substr(0, kFence)));
    std::mt19937 rng(20261219u + GetParam().lineFeedPercent);
    for (int round = 0; round < 20; ++round) {
        const std::int64_t n = std::uniform_int_distribution<std::int64_t>(0, kMost)(rng);
        const std::string data = RandomBytes(rng, n, GetParam());
        ASSERT_TRUE(n == 0 || pages.Write(kBase, data));
        const auto* d = pages.Data();
        const std::int64_t length = kBase + n;
        CLineFeedMemo memo;
        CWrappedRowMemo rowMemo;
        for (int probe = 0; probe < 40; ++probe) {
            const std::int64_t a = std::uniform_int_distribution<std::int64_t>(kBase, length)(rng);
            const std::int64_t b = std::uniform_int_distribution<std::int64_t>(kBase, length)(rng);
            const int w = std::uniform_int_distribution<int>(10, 40)(rng);
            const int count = std::uniform_int_distribution<int>(-60, 60)(rng);
            ASSERT_EQ(CountNewlines(d, length, a, b), reference::CountNewlines(d, length, a, b));
            ASSERT_EQ(StepLines(d, length, a, count), reference::StepLines(d, length, a, count))
                << "start " << a << " count " << count;
            const std::int64_t rowStart = a + reference::StepWrappedRows(d, length, w, a, 0);
            ASSERT_EQ(StepWrappedRows(d, length, w, rowStart, count, &memo, &rowMemo),
                      reference::StepWrappedRows(d, length, w, rowStart, count))
                << "start " << rowStart << " width " << w << " count " << count;
            ASSERT_EQ(StepLines(d, length, a, count, &memo), reference::StepLines(d, length, a, count));
            ASSERT_EQ(FindLineFeed(d, a, std::max(a, b), &memo), FindLineFeed(d, a, std::max(a, b)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Data, SteppingAgreesWithPlainLoops,
                         ::testing::Values(RandomData{"ManyLineFeeds", 30, 0}, RandomData{"FewLineFeeds", 2, 0},
                                           RandomData{"NoLineFeeds", 0, 0}, RandomData{"TabsAndLineFeeds", 5, 10},
                                           RandomData{"TabsWithoutLineFeeds", 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// UTF-8 text mixed with what is not: characters of 0, 1 and 2 cells, tabs,
// line feeds, and bytes that start no character.
std::string RandomUtf8(std::mt19937& rng, int pieces, bool lineFeeds)
{
    static const char* const kPieces[] = {
        "a",        "b",    " ",        "\t",           "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
        "\xcc\x81", "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xe4\xb8", "\xc2\x85",     "\xef\xbc\x81",
        "xyz",      "\n",
    };
    const int kinds = lineFeeds ? 16 : 15;
    std::string data;
    for (int i = 0; i < pieces; ++i)
        data += kPieces[std::uniform_int_distribution<int>(0, kinds - 1)(rng)];
    return data;
}

// With utf8, stepping by wrapped rows agrees with the plain loop over
// characters, from row starts and from any byte, with and without memos.
TEST(StepWrappedRows, Utf8AgreesWithThePlainLoop)
{
    std::mt19937 rng(20261218);
    // The last two trials are single lines long enough for the row memo.
    for (int trial = 0; trial < 62; ++trial) {
        const bool longLine = trial >= 60;
        const bool lineFeeds = !longLine && trial % 3 != 0;
        const int pieces = longLine ? 150000 : std::uniform_int_distribution<int>(0, 700)(rng);
        const std::string data = RandomUtf8(rng, pieces, lineFeeds);
        const auto* d = Bytes(data);
        const int length = Len(data);
        CLineFeedMemo memo;
        CWrappedRowMemo rowMemo;
        for (int probe = 0; probe < (longLine ? 12 : 60); ++probe) {
            const int a = std::uniform_int_distribution<int>(0, length)(rng);
            const int w = std::uniform_int_distribution<int>(1, 30)(rng);
            const int count = std::uniform_int_distribution<int>(-40, 40)(rng);
            const int rowStart = a + reference::StepWrappedRows(d, length, w, a, 0, true);
            const int expected = reference::StepWrappedRows(d, length, w, rowStart, count, true);
            ASSERT_EQ(StepWrappedRows(d, length, w, rowStart, count, nullptr, nullptr, true), expected)
                << "start " << rowStart << " width " << w << " count " << count;
            ASSERT_EQ(StepWrappedRows(d, length, w, rowStart, count, &memo, &rowMemo, true), expected);
            ASSERT_EQ(StepWrappedRows(d, length, w, a, 0, nullptr, nullptr, true),
                      reference::StepWrappedRows(d, length, w, a, 0, true))
                << "from byte " << a << " width " << w;
            // A row ends where the next one starts.
            ASSERT_EQ(WrappedRowEnd(d, length, w, rowStart, true),
                      rowStart + reference::StepWrappedRows(d, length, w, rowStart, 1, true));
        }
    }
}

// Characters are units of their cells: a wide one that does not fit the last
// cell starts the next row, a combining one stays with the character before.
TEST(StepWrappedRows, Utf8CharactersTakeTheirCellsWhole)
{
    struct Case {
        const char* what;
        std::string data;
        int w, start, n, expected;
    };
    const std::string wide = "\xe4\xb8\xad"; // 2 cells
    const Case cases[] = {
        {"e acute is one cell", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, 0, 1, 4},
        {"a wide character fills two cells", wide + wide + "ab", 4, 0, 1, 6},
        {"one that does not fit the last cell goes on", "abc" + wide + "d", 4, 0, 1, 3},
        {"and starts the next row", "abc" + wide + "d", 4, 3, 1, 4},
        {"a row of one cell still takes it", wide + wide, 1, 0, 1, 3},
        {"a combining mark stays on a full row",
         "ab\xcc\x81"
         "c",
         2, 0, 1, 4},
        {"a tab after a wide character goes to the stop", wide + "\tx", 9, 0, 1, 5},
        {"bytes that start no character are a cell each",
         "\xc0\xaf\x80"
         "abc",
         3, 0, 1, 3},
        {"a sequence cut by the end is a cell a byte", "ab\xe4\xb8", 3, 0, 1, 3},
        {"back from the next row", "abc" + wide + "d", 4, 3, -1, -3},
        {"back from inside it goes to the row before", "abc" + wide + "d", 4, 6, -1, -6},
        {"a start inside a character is its row's", "abc" + wide + "d", 4, 4, 0, -1},
    };
    for (const auto& c : cases) {
        const auto* d = Bytes(c.data);
        EXPECT_EQ(StepWrappedRows(d, Len(c.data), c.w, c.start, c.n, nullptr, nullptr, true), c.expected) << c.what;
        EXPECT_EQ(reference::StepWrappedRows(d, Len(c.data), c.w, c.start, c.n, true), c.expected) << c.what;
    }
}

// The floor of a step back never lies past where the plain loop lands, on
// random bytes, tabs, line feeds and UTF-8 characters, from row starts and from
// any byte; and it costs nothing to be close: without UTF-8 it is the start
// less one byte more than the rows can hold.
TEST(WrappedRowsBackFloor, NeverPassesTheRowSteppedBackTo)
{
    std::mt19937 rng(20261219);
    for (int trial = 0; trial < 120; ++trial) {
        const bool utf8 = trial % 2 == 1;
        const int pieces = std::uniform_int_distribution<int>(0, 900)(rng);
        std::string data = RandomUtf8(rng, pieces, trial % 4 < 2);
        if (trial % 8 == 7)
            data += std::string(static_cast<size_t>(std::uniform_int_distribution<int>(0, 400)(rng)), '\t');
        const auto* d = Bytes(data);
        const int length = Len(data);
        for (int probe = 0; probe < 40; ++probe) {
            const int a = probe == 0 ? length : std::uniform_int_distribution<int>(0, length)(rng);
            const int w = std::uniform_int_distribution<int>(1, 40)(rng);
            const int n = std::uniform_int_distribution<int>(-30, 2)(rng);
            const int rowStart = a + reference::StepWrappedRows(d, length, w, a, 0, utf8);
            for (const int start : {a, rowStart}) {
                const int floor = WrappedRowsBackFloor(d, length, w, start, n, utf8);
                const int target = start + reference::StepWrappedRows(d, length, w, start, n, utf8);
                ASSERT_GE(floor, 0);
                ASSERT_LE(floor, target) << "start " << start << " width " << w << " count " << n
                                         << (utf8 ? " UTF-8" : "");
                if (!utf8 && n <= 0) {
                    ASSERT_EQ(floor, std::max(start - (1 - n) * std::max(w, 2) - 1, 0));
                }
            }
        }
    }
}

std::string Times(const std::string& piece, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += piece;
    return s;
}

TEST(WrappedRowsBackFloor, MeasuresCharactersByTheirFewestCells)
{
    struct Case {
        const char* what;
        std::string data;
        int w, n;
        bool utf8;
        int expected;
    };
    const std::string wide = "\xe4\xb8\xad"; // 3 bytes, 2 cells
    const std::string acute = "\xc3\xa9";    // 2 bytes, 1 cell
    const std::string mark = "\xcc\x81";     // 2 bytes, no cell
    const Case cases[] = {
        {"bytes, three rows of ten", std::string(100, 'x'), 10, -2, false, 100 - 31},
        {"tabs count one cell", std::string(100, '\t'), 10, -2, false, 100 - 31},
        {"close to the start it is the start", std::string(20, 'x'), 10, -2, false, 0},
        {"forwards it is where it starts", std::string(20, 'x'), 10, 3, false, 20},
        {"a width below two holds two cells", std::string(50, 'x'), 1, -1, false, 50 - 5},
        {"ASCII with UTF-8 on", std::string(100, 'x'), 10, -2, true, 100 - 31},
        {"wide characters take two cells", Times(wide, 60), 10, -2, true, 180 - 16 * 3},
        {"accented letters one", Times(acute, 80), 10, -2, true, 160 - 31 * 2},
        {"bytes that start no character one", std::string(100, '\xff'), 10, -2, true, 100 - 31},
        {"what continues a sequence none", "a" + std::string(200, '\x80'), 10, -2, true, 0},
        {"marks of no cells are not measured", "abc" + Times(mark, 2000), 10, -2, true, 0},
        {"bytes the same with UTF-8 off", "abc" + Times(mark, 2000), 10, -2, false, 4003 - 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrappedRowsBackFloor(Bytes(c.data), Len(c.data), c.w, Len(c.data), c.n, c.utf8), c.expected)
            << c.what;
        const int target =
            Len(c.data) + reference::StepWrappedRows(Bytes(c.data), Len(c.data), c.w, Len(c.data), c.n, c.utf8);
        EXPECT_LE(c.expected, target) << c.what;
    }
}

TEST(LineFeedMemo, AnswersFromWhatItLearnedAndStaysRight)
{
    std::string data(1000, 'x');
    data[100] = '\n';
    data[900] = '\n';
    const auto* d = Bytes(data);
    CLineFeedMemo memo;
    EXPECT_EQ(memo.FindFirst(d, 101, 1000), 900);
    EXPECT_TRUE(memo.KnownFree(101, 900));
    EXPECT_FALSE(memo.KnownFree(100, 900));
    EXPECT_EQ(memo.FindFirst(d, 500, 1000), 900);
    EXPECT_EQ(memo.FindLast(d, 0, 899), 100);
    EXPECT_EQ(memo.FindLast(d, 0, 1000), 900);
    EXPECT_EQ(memo.FindLast(d, 101, 900), -1);
    EXPECT_EQ(memo.FindFirst(d, 0, 50), 50);
    EXPECT_EQ(memo.FindFirst(d, 901, 1000), 1000);
    EXPECT_EQ(memo.FindLast(d, 950, 1000), -1);
    EXPECT_EQ(memo.FindFirst(d, 0, 1000), 100);
}

// Wrapped stepping forwards and backwards are inverse on every row start, and
// the rows it visits are the rows the screen shows.
TEST(StepWrappedRows, ForwardAndBackwardVisitTheSameRows)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::string data;
        const int lines = std::uniform_int_distribution<int>(1, 30)(rng);
        const int w = std::uniform_int_distribution<int>(1, 12)(rng);
        for (int l = 0; l < lines; ++l) {
            // Many lines whose length is an exact multiple of the width.
            const int len =
                std::uniform_int_distribution<int>(0, 3)(rng) * w +
                (std::uniform_int_distribution<int>(0, 1)(rng) ? 0 : std::uniform_int_distribution<int>(0, w)(rng));
            std::string line(static_cast<size_t>(len), 'a');
            for (auto& ch : line)
                if (std::uniform_int_distribution<int>(0, 5)(rng) == 0)
                    ch = '\t';
            data += line + "\n";
        }
        const auto* d = Bytes(data);
        const int n = Len(data);
        std::vector<int> rows{0};
        while (rows.back() < n)
            rows.push_back(rows.back() + StepWrappedRows(d, n, w, rows.back(), 1));
        for (size_t k = rows.size() - 1; k > 0; --k)
            ASSERT_EQ(rows[k] + StepWrappedRows(d, n, w, rows[k], -1), rows[k - 1]) << "row " << k;
        for (size_t k = 0; k + 1 < rows.size(); ++k)
            ASSERT_EQ(WrappedRowEnd(d, n, w, rows[k]), rows[k + 1]) << "row " << k;
    }
}

// Tabs reach the next multiple of 8 cells counted from the row's start, in the
// stepping as on the screen.
TEST(StepWrappedRows, TabsTakeTheCellsUpToTheNextStop)
{
    struct Case {
        const char* what;
        std::string data;
        int w, start, n, expected;
    };
    const Case cases[] = {
        {"a tab and 66 bytes take two rows of 72", "\t12" + std::string(66, 'x') + "\nz", 72, 0, 1, 65},
        {"and the second row ends the line", "\t12" + std::string(66, 'x') + "\nz", 72, 0, 2, 70},
        {"back over that line counts both rows", "\t12" + std::string(66, 'x') + "\nz", 72, 70, -1, -5},
        {"a tab that no longer fits starts the row", "abcdefgh\tij", 10, 0, 1, 8},
        {"a tab wider than the row takes a row alone", "\t\tab", 4, 0, 1, 1},
        {"and the next tab one more", "\t\tab", 4, 1, 1, 1},
        {"back from the last of them", "\t\tab", 4, 2, -2, -2},
        {"a line feed after tabs filling the row has its own row", "\t\t\nx", 16, 0, 1, 2},
        {"and is a row going back", "\t\t\nx", 16, 3, -1, -1},
        {"a tab start inside a row is normalised", "abcdefgh\tij", 10, 9, 0, -1},
    };
    for (const auto& c : cases) {
        const auto* d = Bytes(c.data);
        EXPECT_EQ(StepWrappedRows(d, Len(c.data), c.w, c.start, c.n), c.expected) << c.what;
        EXPECT_EQ(reference::StepWrappedRows(d, Len(c.data), c.w, c.start, c.n), c.expected) << c.what;
    }
}

// One very long line with tabs: the memo of its rows gives the same answers
// as walking them from the line's start.
TEST(StepWrappedRows, RowMemoOfALongLineAgreesWithWalkingIt)
{
    std::string data;
    std::mt19937 rng(3);
    while (data.size() < 3u * CWrappedRowMemo::kLongLine)
        data += std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? '\t' : 'a';
    data += "\nend";
    const auto* d = Bytes(data);
    const int n = Len(data);
    CWrappedRowMemo rowMemo;
    for (int w : {1, 7, 80, 242}) {
        for (int start : {n - 4, n, n - 5, n / 2, 300000, 5}) {
            for (int count : {0, -1, -79, -5000, 1, 79}) {
                ASSERT_EQ(StepWrappedRows(d, n, w, start, count, nullptr, &rowMemo),
                          StepWrappedRows(d, n, w, start, count))
                    << "width " << w << " start " << start << " count " << count;
            }
        }
    }
}

// The index counted chunk by chunk, in chunks of any size, gives the plain
// counts; so does counting through a memo that holds it.
TEST(LineFeedIndex, AgreesWithThePlainCount)
{
    std::mt19937 rng(12);
    std::string data(3 * CLineFeedIndex::kStride + 12345, 'x');
    for (auto& ch : data)
        if (std::uniform_int_distribution<int>(0, 40)(rng) == 0)
            ch = '\n';
    const auto* d = Bytes(data);
    const int n = Len(data);
    for (int chunk : {1 << 20, 777777, n}) {
        CLineFeedIndex index;
        for (int at = 0; at < n; at += chunk)
            index.Append(d + at, std::min(chunk, n - at));
        ASSERT_EQ(index.Covered(), n);
        CLineFeedMemo memo;
        memo.SetIndex(&index);
        for (int probe = 0; probe < 30; ++probe) {
            const int a = probe == 0 ? 0 : std::uniform_int_distribution<int>(0, n)(rng);
            const int b = probe == 1 ? n : std::uniform_int_distribution<int>(0, n)(rng);
            ASSERT_EQ(index.Before(d, b), reference::CountNewlines(d, n, 0, b)) << chunk << " " << b;
            ASSERT_EQ(CountNewlines(d, n, a, b, &memo), reference::CountNewlines(d, n, a, b)) << a << " " << b;
        }
        for (std::int64_t edge : {std::int64_t{0}, CLineFeedIndex::kStride - 1, CLineFeedIndex::kStride,
                                  2 * CLineFeedIndex::kStride + 1, std::int64_t{n}})
            ASSERT_EQ(index.Before(d, edge), reference::CountNewlines(d, n, 0, edge)) << edge;
    }
}

// The search back from a range's end, a window at a time and skipping the
// strides the index counts no line feed in, finds what the plain loop finds:
// with line feeds on and next to the edges of its windows and of the strides,
// strides without any, and data that ends on a stride's edge or inside one.
TEST(FindLastLineFeed, AgreesWithThePlainLoopAtWindowAndStrideEdges)
{
    constexpr int S = CLineFeedIndex::kStride;
    std::mt19937 rng(16);
    for (const int n : {3 * S, 3 * S + 4321}) {
        // Stride 0 sparse, stride 1 without any, stride 2 with a few at its
        // edges, the rest dense.
        std::string data(static_cast<size_t>(n), 'x');
        for (int at = 0; at < S; at += std::uniform_int_distribution<int>(1, 3000)(rng))
            data[static_cast<size_t>(at)] = '\n';
        for (const int at : {S - 1, 2 * S, 2 * S + 1, 2 * S + 300, 3 * S - 1})
            data[static_cast<size_t>(at)] = '\n';
        for (int at = 3 * S; at < n; at += std::uniform_int_distribution<int>(1, 40)(rng))
            data[static_cast<size_t>(at)] = '\n';
        const auto* d = Bytes(data);
        // Ends next to the stride edges, and next to the edges of the windows
        // (of 1, 2, 4 ... KiB, up to one stride) back from a line feed.
        std::vector<int> ends;
        for (const int edge : {0, S, 2 * S, 3 * S, n})
            for (const int d2 : {-1, 0, 1, 2})
                ends.push_back(edge + d2);
        for (const int lf : {S - 1, 2 * S + 1, 2 * S + 300, 3 * S - 1})
            for (const int reach : {1023, 1024, 1025, 3071, 3072, 3073, 7167, 7168, 7169, 66000, 200000, S - 10})
                for (const int d2 : {0, 1})
                    ends.push_back(lf + d2 + reach);
        for (int i = 0; i < 40; ++i)
            ends.push_back(std::uniform_int_distribution<int>(0, n)(rng));
        for (int chunk : {S, 777777, n}) {
            CLineFeedIndex index;
            for (int at = 0; at < n; at += chunk)
                index.Append(d + at, std::min(chunk, n - at));
            CLineFeedMemo memo;
            memo.SetIndex(&index);
            for (int to : ends) {
                to = std::clamp(to, 0, n);
                for (const int from : {0, 1, to - 1, to, S, 2 * S + 2, to / 2}) {
                    if (from < 0 || from > to)
                        continue;
                    const int expected = reference::FindLastLineFeed(d, from, to);
                    ASSERT_EQ(FindLastLineFeed(d, from, to), expected) << from << " " << to;
                    ASSERT_EQ(FindLastLineFeed(d, from, to, &index), expected) << from << " " << to << " " << chunk;
                    ASSERT_EQ(memo.FindLast(d, from, to), expected) << from << " " << to << " " << chunk;
                }
                for (const int count : {0, -1, -2, -3})
                    ASSERT_EQ(StepLines(d, n, to, count, &memo), reference::StepLines(d, n, to, count))
                        << to << " " << count << " " << chunk;
            }
        }
    }
}

// A step back over short lines hands the C library only the bytes near them,
// however much data lies before: under AddressSanitizer each range handed to
// memrchr is checked whole, and one that reached into the poisoned bytes far
// back would be reported. Elsewhere the steps are checked against the loops.
TEST(FindLastLineFeed, AStepBackReadsOnlyNearTheLinesItCrosses)
{
    constexpr int kFar = 4 * CLineFeedIndex::kStride;
    std::string data(static_cast<size_t>(kFar) + 20000, 'x');
    for (size_t at = 9; at < data.size(); at += 10)
        data[at] = '\n';
    const auto* d = Bytes(data);
    const int n = Len(data);
    CLineFeedIndex index;
    index.Append(d, n);
    struct Poisoned {
        const unsigned char* p;
        size_t n;
        Poisoned(const unsigned char* at, size_t count) : p(at), n(count) { ASAN_POISON_MEMORY_REGION(p, n); }
        ~Poisoned() { ASAN_UNPOISON_MEMORY_REGION(p, n); }
    } const poisoned(d + 64, static_cast<size_t>(kFar) - 64);
    for (const bool indexed : {false, true}) {
        CLineFeedMemo memo;
        if (indexed)
            memo.SetIndex(&index);
        for (const int start : {n, n - 1, n - 5})
            for (const int count : {0, -1, -2, -79, -255, -1000}) {
                const int expected = reference::StepLines(d, n, start, count);
                ASSERT_EQ(StepLines(d, n, start, count), expected) << start << " " << count;
                ASSERT_EQ(StepLines(d, n, start, count, &memo), expected) << start << " " << count;
                const int rowStart = start + reference::StepWrappedRows(d, n, 4, start, 0);
                ASSERT_EQ(StepWrappedRows(d, n, 4, rowStart, count, &memo),
                          reference::StepWrappedRows(d, n, 4, rowStart, count))
                    << rowStart << " " << count;
            }
    }
}

// The index knows the strides without line feeds, back from any end.
TEST(LineFeedIndex, KnowsTheStridesWithoutLineFeeds)
{
    constexpr int S = CLineFeedIndex::kStride;
    std::string data(static_cast<size_t>(4 * S + 10), 'x');
    data[10] = '\n';
    data[3 * S + 5] = '\n';
    CLineFeedIndex index;
    index.Append(Bytes(data), Len(data));
    struct Case {
        int end, free;
    };
    const Case cases[] = {
        {0, 0},     // nothing before
        {5, 5},     // stride 0 holds one
        {S, S},     // all of stride 0
        {S + 1, S}, // stride 1 holds none
        {3 * S, S}, // nor stride 2
        {3 * S + 1, 3 * S + 1},
        {4 * S, 4 * S},
        {4 * S + 1, 4 * S}, // the last stride, partly filled, holds none
        {4 * S + 10, 4 * S},
        {4 * S + 11, 4 * S + 11}, // past the bytes appended: not known
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.FreeBefore(c.end), c.free) << c.end;
}

// The run of strides without line feeds from an offset on, as far as the
// index has counted: what a search forward passes unread.
TEST(LineFeedIndex, KnowsTheStridesWithoutLineFeedsAhead)
{
    constexpr std::int64_t S = CLineFeedIndex::kStride;
    std::string data(static_cast<size_t>(4 * S + 10), 'x');
    data[10] = '\n';
    data[static_cast<size_t>(3 * S + 5)] = '\n';
    const auto* d = Bytes(data);
    CLineFeedIndex index(Len(data));
    index.Append(d, Len(data));
    struct Case {
        std::int64_t from, free;
    };
    const Case cases[] = {
        {0, 0},              // stride 0 holds one
        {S, 3 * S},          // strides 1 and 2 hold none
        {S + 7, 3 * S},      // from inside the run
        {3 * S, 3 * S},      // stride 3 holds one
        {4 * S, 4 * S + 10}, // the last, partly filled stride holds none: to the end
        {4 * S + 10, 4 * S + 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.FreeAfter(c.from), c.free) << c.from;
    CLineFeedIndex part(Len(data));
    part.Append(d, 2 * S + 3);
    EXPECT_EQ(part.FreeAfter(S), 2 * S) << "as far as the whole strides counted";
    EXPECT_EQ(part.FreeAfter(2 * S), 2 * S) << "the stride being filled is not known";

    // The first line feed from every offset, with and without the index.
    for (std::int64_t from : {std::int64_t{0}, std::int64_t{11}, S - 1, S, 2 * S + 9, 3 * S + 5, 3 * S + 6, 4 * S}) {
        CLineFeedMemo plain;
        CLineFeedMemo indexed;
        indexed.SetIndex(&index);
        EXPECT_EQ(indexed.FindFirst(d, from, Len(data)), plain.FindFirst(d, from, Len(data))) << from;
    }
}

// A search over a long line that no index covers reads it in stretches and
// gives back each it has passed, up to the stretch of the line feed.
TEST(LineFeedMemo, GivesBackTheStretchesALongSearchHasPassed)
{
    constexpr std::int64_t S = CLineFeedMemo::kGiveBackStretch;
    std::string data(static_cast<size_t>(3 * S + 100), 'x');
    data[static_cast<size_t>(2 * S + 50)] = '\n';
    CLineFeedMemo memo;
    std::vector<std::pair<std::int64_t, std::int64_t>> given;
    memo.SetGiveBack([&](std::int64_t from, std::int64_t to) { given.emplace_back(from, to); });
    EXPECT_EQ(memo.FindFirst(Bytes(data), 10, Len(data)), 2 * S + 50);
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{10, 10 + S}, {10 + S, 10 + 2 * S}};
    EXPECT_EQ(given, expected);
}

// An index of a known length filled only in part answers for what it covers
// and no further; the partly filled last stride is known once all is counted.
TEST(LineFeedIndex, FilledInPartAnswersOnlyForWhatItCovers)
{
    constexpr std::int64_t S = CLineFeedIndex::kStride;
    std::string data(static_cast<size_t>(3 * S + 10), 'x');
    data[10] = '\n';
    const auto* d = Bytes(data);
    CLineFeedIndex index(Len(data));
    EXPECT_TRUE(index.IsOf(Len(data)));
    EXPECT_FALSE(index.IsOf(Len(data) - 1));
    index.Append(d, S + 5);
    EXPECT_FALSE(index.IsComplete());
    EXPECT_EQ(index.Covered(), S + 5);
    EXPECT_EQ(index.Before(d, 3 * S), 1) << "clamped to what is covered";
    EXPECT_EQ(index.FreeBefore(S + 3), S + 3) << "the stride being filled is not known";
    EXPECT_EQ(index.FreeBefore(S), S) << "stride 0 holds one";
    index.Append(d + S + 5, Len(data) - S - 5);
    EXPECT_TRUE(index.IsComplete());
    EXPECT_EQ(index.LineFeedsCounted(), 1);
    EXPECT_EQ(index.FreeBefore(3 * S + 10), S);
}

// Where the n-th line feed ends, as a plain walk finds it; -1 past the last
// one and past what is covered.
TEST(LineFeedIndex, FindsWhereEachLineStarts)
{
    std::mt19937 rng(11);
    constexpr std::int64_t S = CLineFeedIndex::kStride;
    std::string data(static_cast<size_t>(5 * S + 123), 'x');
    for (int i = 0; i < 300; ++i)
        data[static_cast<size_t>(std::uniform_int_distribution<std::int64_t>(0, Len(data) - 1)(rng))] = '\n';
    data[static_cast<size_t>(2 * S - 1)] = '\n'; // one at a stride's last byte
    std::string(static_cast<size_t>(S), 'y').copy(&data[static_cast<size_t>(3 * S)], static_cast<size_t>(S));
    std::vector<std::int64_t> starts{0};
    for (std::int64_t i = 0; i < Len(data); ++i)
        if (data[static_cast<size_t>(i)] == '\n')
            starts.push_back(i + 1);
    const auto* d = Bytes(data);
    CLineFeedIndex index(Len(data));
    index.Append(d, 4 * S);
    const auto lineFeeds = static_cast<std::int64_t>(starts.size()) - 1;
    for (std::int64_t n = 0; n <= lineFeeds + 1; ++n) {
        const bool covered = n <= lineFeeds && starts[static_cast<size_t>(n)] <= 4 * S;
        EXPECT_EQ(index.OffsetAfterLineFeed(d, n), covered ? starts[static_cast<size_t>(n)] : -1) << n;
    }
    index.Append(d + 4 * S, Len(data) - 4 * S);
    for (std::int64_t n = 0; n <= lineFeeds; ++n)
        ASSERT_EQ(index.OffsetAfterLineFeed(d, n), starts[static_cast<size_t>(n)]) << n;
    EXPECT_EQ(index.OffsetAfterLineFeed(d, lineFeeds + 1), -1);
    EXPECT_EQ(index.OffsetAfterLineFeed(d, -1), -1);
}

TEST(LineNumbers, StayAtTheLimitInsteadOfOverflowing)
{
    const std::string data = "\n\n\n";
    const auto* d = Bytes(data);
    constexpr std::int64_t kLast = INT64_MAX;
    EXPECT_EQ(LineNumberAt(d, 3, 3), 4);
    EXPECT_EQ(LineNumberAfter(d, 3, 2, 1, 3), 4);
    EXPECT_EQ(LineNumberAfter(d, 3, 4, 3, 0), 1);
    // A number at the limit is counted again from the start.
    EXPECT_EQ(LineNumberAfter(d, 3, kLast - 1, 0, 3), 4);
    EXPECT_EQ(LineNumberAfter(d, 3, kLast, 3, 2), 3);
}

// The lines that hold bytes: a last line feed starts no line of its own. The
// index of a document counts the same, and one of other data is not used.
TEST(LineNumbers, CountLinesCountsTheLinesThatHoldBytes)
{
    struct Case {
        std::string data;
        std::int64_t lines;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"\n", 1},
        {"\n\n", 2},
        {"a\nb", 2},
        {"a\nb\n", 2},
        {std::string(3 << 20, '\n') + "x", (3 << 20) + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountLines(Bytes(c.data), Len(c.data)), c.lines) << c.data.size();
        CLineFeedIndex index;
        index.Append(Bytes(c.data), Len(c.data));
        CLineFeedMemo memo;
        memo.SetIndex(&index);
        EXPECT_EQ(CountLines(Bytes(c.data), Len(c.data), &memo), c.lines) << c.data.size();
        // An index of more bytes than the data is of other data.
        const std::string longer = c.data + "\n\n\n";
        CLineFeedIndex other;
        other.Append(Bytes(longer), Len(longer));
        memo.SetIndex(&other);
        EXPECT_EQ(CountLines(Bytes(c.data), Len(c.data), &memo), c.lines) << c.data.size();
    }
    EXPECT_EQ(CountLines(nullptr, 5), 0);
}

} // namespace

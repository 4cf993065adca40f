#include "engine/ByteSearch.h"
#include "engine/FileDisplay.h"
#include "engine/ReferenceStepping.h"
#include "platform/TextGridDeviceContext.h"
#include "support/Bytes.h"
#include "support/FakeViewWindow.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

namespace {

// A window on some bytes, searched step by step.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() : display(&window) {}

    void Show(const std::string& bytes, DisplayMode mode = DisplayMode::Raw)
    {
        data = bytes;
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(mode);
        Paint();
    }
    void Paint()
    {
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        display.DrawWindow(dc);
    }
    // One step; the hit, or -1 when the step failed.
    std::int64_t Step(bool forward)
    {
        display.SetSearchForward(forward);
        if (!display.Search())
            return -1;
        Paint();
        return display.m_nFoundOffset;
    }

    CFakeViewWindow window;
    CFileDisplay display;
    std::string data;
};

TEST_F(SearchTest, StepsThroughTheHitsWithoutWrappingRound)
{
    Show("xxabcxxabc");
    display.SetPattern("abc");
    EXPECT_EQ(Step(true), 2);
    EXPECT_EQ(Step(true), 7);
    EXPECT_EQ(Step(true), -1); // no wrap-around: the last hit stays
    EXPECT_EQ(display.m_nFoundOffset, 7);
    EXPECT_EQ(Step(false), 2);
    EXPECT_EQ(Step(false), -1);
    EXPECT_EQ(display.m_nFoundOffset, 2);
    EXPECT_EQ(display.m_nFoundLength, 3);
}

TEST_F(SearchTest, TheStartIsNeverTestedAndAHitAtZeroCountsAsNone)
{
    Show("abcxxabcxxabc");
    display.SetPattern("abc");
    EXPECT_EQ(Step(true), 5); // the top row starts with the pattern: skipped
    EXPECT_EQ(Step(false), 0);
    // From a hit at 0 the next step starts at the window's top again.
    display.m_pos = {0, 0, 1};
    Paint();
    EXPECT_EQ(Step(true), 5);
    EXPECT_EQ(Step(true), 10);
}

TEST_F(SearchTest, CaseFoldsOnlyWhenAsked)
{
    Show("xx ABC aBc abc");
    display.SetPattern("abc");
    display.SetSearchOptions({true, true});
    EXPECT_EQ(Step(true), 3);
    EXPECT_EQ(Step(true), 7);
    display.SetPattern("abc");
    display.SetSearchOptions({true, false});
    EXPECT_EQ(Step(true), 11);
}

TEST_F(SearchTest, PatternsThatCannotMatch)
{
    Show("short");
    display.SetPattern("longer than the file");
    const int repaints = window.invalidations;
    EXPECT_EQ(Step(true), -1);
    EXPECT_EQ(Step(false), -1);
    EXPECT_EQ(window.invalidations, repaints); // a failed step repaints nothing
    display.SetPattern("short");
    EXPECT_EQ(Step(true), -1); // it starts at the top itself
    EXPECT_EQ(Step(false), -1);
}

// An empty pattern "finds" the position next to the start, with no length.
TEST_F(SearchTest, AnEmptyPatternMovesOneByte)
{
    Show("0123456789");
    display.SetPattern("");
    EXPECT_EQ(Step(true), 1);
    EXPECT_EQ(display.m_nFoundLength, 0);
    EXPECT_EQ(Step(true), 2);
    EXPECT_EQ(Step(false), 1);
}

// A hit in the last page: the top stops at the largest top, so the hit's row
// is lower in the window.
TEST_F(SearchTest, AHitNearTheEndIsShownLower)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    Show(text + "needle\n", DisplayMode::Text);
    display.SetPattern("needle");
    ASSERT_GT(Step(true), 0);
    const CLineLayout& layout = *display.m_pLayout;
    EXPECT_EQ(display.m_pos.nOffset, layout.MaxTop());
    EXPECT_EQ(display.m_pos.nShift, 0);
    bool highlighted = false;
    for (int r = 2; r < layout.m_nRows; ++r)
        highlighted |= layout.m_rows[static_cast<size_t>(r)]->offset == display.m_nFoundOffset;
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(layout.m_ranges[kSearchHitSlot], (HighlightRange{display.m_nFoundOffset, display.m_nFoundOffset + 6}));
}

TEST_F(SearchTest, AHitIsShownAtTheTopInEveryModeAndScrolledToTheLeft)
{
    std::string text(30000, '.');
    text.replace(15000, 6, "needle");
    for (DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        Show(text, mode);
        display.m_pos.nShift = 5;
        display.SetPattern("needle");
        ASSERT_EQ(Step(true), 15000);
        const auto& top = *display.m_pLayout->m_rows[1];
        EXPECT_LE(top.offset, 15000);
        EXPECT_GT(top.offset + top.count, 15000) << static_cast<int>(mode);
        EXPECT_EQ(display.m_pos.nShift, 0);
    }
}

// The folding follows the locale. Under C.UTF-8 a single byte from 0x80 folds
// to nothing else; under a Latin-1 locale, where one is installed, an accented
// capital matches its small letter.
class LocaleSearchTest : public SearchTest {
protected:
    void TearDown() override { std::setlocale(LC_CTYPE, m_saved.c_str()); }
    std::string m_saved = std::setlocale(LC_CTYPE, nullptr);
};

TEST_F(LocaleSearchTest, UnderCUtf8AccentedBytesMatchOnlyThemselves)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    Show("xx CAF\xC9 caf\xE9 CAF\xE9");
    display.SetSearchOptions({true, true});
    display.SetPattern("caf\xE9");
    EXPECT_EQ(Step(true), 8);
    EXPECT_EQ(Step(true), 13);
}

TEST_F(LocaleSearchTest, UnderLatin1AccentedCapitalsFold)
{
    bool latin1 = false;
    for (const char* name : {"fr_FR.ISO-8859-1", "de_DE.ISO-8859-1", "en_US.ISO-8859-1", "fr_FR", "de_DE"})
        if (std::setlocale(LC_CTYPE, name) && std::tolower(0xC9) == 0xE9) {
            latin1 = true;
            break;
        }
    if (!latin1)
        GTEST_SKIP() << "no Latin-1 locale is installed";
    Show("xx CAF\xC9 caf\xE9");
    display.SetSearchOptions({true, true});
    display.SetPattern("caf\xE9");
    EXPECT_EQ(Step(true), 3);
}

// The fast scans against the plain one, on random data over a small alphabet
// so that hits and near-hits are common.
TEST(SearchAgreesWithThePlainScan, OnRandomDataAndPatterns)
{
    std::mt19937 rng(4711);
    const std::string alphabet("aAbB\0\xff\n\xc9\xe9", 9);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
    CFakeViewWindow window;
    for (int round = 0; round < 200; ++round) {
        const int length = pick(round < 20 ? 20 : 600);
        std::string data;
        for (int i = 0; i < length; ++i)
            data += alphabet[static_cast<size_t>(pick(round % 3 == 0 ? 1 : 8))];
        CFileDisplay display(&window);
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        for (int probe = 0; probe < 40; ++probe) {
            std::string pattern;
            switch (pick(4)) {
            case 0: // a piece of the data, often found
                if (length > 0) {
                    const int at = pick(length - 1);
                    pattern = data.substr(static_cast<size_t>(at),
                                          static_cast<size_t>(1 + pick(std::min(40, length - at - 1))));
                }
                break;
            case 1:
                pattern = std::string(static_cast<size_t>(1 + pick(5)), alphabet[static_cast<size_t>(pick(1))]);
                break;
            case 2:
                for (int i = pick(70); i > 0; --i)
                    pattern += alphabet[static_cast<size_t>(pick(8))];
                break;
            case 3:
                pattern = data; // the whole file, at offset 0 only
                break;
            default:
                break; // empty
            }
            const bool forward = pick(1) == 1;
            const bool ignoreCase = pick(1) == 1;
            const int start = pick(length);
            display.SetPattern(pattern);
            display.SetSearchOptions({forward, ignoreCase});
            display.m_nFoundOffset = start;
            display.m_pos = {0, 0, 1};
            const std::int64_t expected =
                reference::SearchStep(Bytes(data), length, start, pattern, forward, ignoreCase);
            const bool found = display.Search();
            ASSERT_EQ(found, expected >= 0) << "round " << round << " probe " << probe;
            ASSERT_EQ(display.m_nFoundOffset, found ? expected : start) << "round " << round << " probe " << probe;
        }
    }
}

// How many times a step calls `busy`: once after each stretch of candidates
// it has scanned without a hit. The candidates run from `first` on forwards
// and from `first` down backwards; `hit` is -1 when there is none.
int StretchesPassed(std::int64_t first, std::int64_t last, std::int64_t hit, std::int64_t stretch, bool forward)
{
    if (first < 0 || (forward && first > last))
        return 0;
    const std::int64_t candidates = forward ? last - first + 1 : first + 1;
    if (hit < 0)
        return (candidates + stretch - 1) / stretch;
    return (forward ? hit - first : first - hit) / stretch;
}

// A long scan goes in stretches of candidates. Whatever their size, a walk
// through every hit, forwards and backwards, finds what the plain scan finds:
// hits that straddle the end of a stretch, patterns longer than a stretch,
// with and without case. Each stretch passed without a hit calls `busy` once.
TEST(SearchInStretches, WalksTheHitsAcrossTheirBoundariesLikeThePlainScan)
{
    std::mt19937 rng(32);
    std::string data;
    for (int i = 0; i < 700; ++i)
        data += "abAB"[rng() % (i % 50 < 25 ? 2 : 4)];
    struct Case {
        std::string pattern;
        bool ignoreCase;
    };
    const Case cases[] = {
        {"ab", false},
        {"aba", false},
        {"AB", true},
        {"bAbA", true},
        {"abba", false},
        {data.substr(100, 40), false},
        {data.substr(430, 70), true},
    };
    const std::int64_t stretches[] = {
        1, 2, 3, 5, 15, 16, 17, 31, 32, 33, 64, 100, 699, 700, CFileDisplay::kSearchStretch};
    const std::int64_t length = Len(data);
    CFakeViewWindow window;
    for (const Case& c : cases) {
        const auto n = static_cast<std::int64_t>(c.pattern.size());
        for (const std::int64_t stretch : stretches) {
            for (const bool forward : {true, false}) {
                const std::string what = "'" + c.pattern + "' in stretches of " + std::to_string(stretch) +
                                         (forward ? " forwards" : " backwards");
                CFileDisplay display(&window);
                display.SetData(Bytes(data), length, CFileStatus{});
                display.SetPattern(c.pattern);
                display.SetSearchOptions({forward, c.ignoreCase});
                int hits = 0;
                // A hit at 0 counts as none, and the walk back ends there.
                for (std::int64_t s = forward ? 0 : length; forward || s > 0;) {
                    const std::int64_t expected =
                        reference::SearchStep(Bytes(data), length, s, c.pattern, forward, c.ignoreCase);
                    display.m_nFoundOffset = s;
                    display.m_pos = {0, 0, 1};
                    int busy = 0;
                    const bool found = display.Search([&busy](std::int64_t, std::int64_t) { ++busy; }, stretch);
                    ASSERT_EQ(found, expected >= 0) << what << " from " << s;
                    const std::int64_t first = forward ? (s + n >= length ? -1 : s + 1) : std::min(s - 1, length - n);
                    EXPECT_EQ(busy, StretchesPassed(first, length - n, expected, stretch, forward))
                        << what << " from " << s;
                    if (!found)
                        break;
                    ASSERT_EQ(display.m_nFoundOffset, expected) << what << " from " << s;
                    s = expected;
                    ++hits;
                }
                EXPECT_GT(hits, 0) << what;
            }
        }
    }
}

// Tables where more than two bytes fold alike take the byte-by-byte path;
// tables of accented pairs the vector path. Both give the plain answers.
TEST(SearchAgreesWithThePlainScan, WithFoldTablesOfEveryShape)
{
    std::array<unsigned char, 256> latin{};
    std::array<unsigned char, 256> crowded{};
    for (int b = 0; b < 256; ++b) {
        latin[static_cast<size_t>(b)] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        crowded[static_cast<size_t>(b)] = static_cast<unsigned char>(b % 4); // four bytes each
    }
    latin[0xC9] = 0xE9; // differs in the case bit, like an ASCII letter
    latin['Q'] = 'Q';
    latin[0x80] = 'q'; // a pair that differs in more than that
    const CCaseFold folds[] = {CCaseFold::FromTable(latin), CCaseFold::FromTable(crowded)};
    std::mt19937 rng(99);
    for (const CCaseFold& fold : folds) {
        for (int round = 0; round < 600; ++round) {
            std::string data;
            static const char alphabet[] = "aAeE\xc9\xe9xyqQ\x80";
            for (int i = std::uniform_int_distribution<int>(1, 300)(rng); i > 0; --i)
                data += alphabet[std::uniform_int_distribution<int>(0, 10)(rng)];
            std::string pattern;
            for (int i = std::uniform_int_distribution<int>(1, 4)(rng); i > 0; --i)
                pattern += alphabet[std::uniform_int_distribution<int>(0, 10)(rng)];
            const std::int64_t last = Len(data) - Len(pattern);
            std::int64_t forward = -1;
            std::int64_t backward = -1;
            for (std::int64_t p = 0; p <= last; ++p) {
                bool same = true;
                for (size_t i = 0; i < pattern.size(); ++i)
                    same &= fold(static_cast<unsigned char>(data[static_cast<size_t>(p) + i])) ==
                            fold(static_cast<unsigned char>(pattern[i]));
                if (same) {
                    if (forward < 0)
                        forward = p;
                    backward = p;
                }
            }
            ASSERT_EQ(SearchForward(Bytes(data), 0, last, pattern, &fold), forward) << data << " / " << pattern;
            ASSERT_EQ(SearchBackward(Bytes(data), 0, last, pattern, &fold), backward) << data << " / " << pattern;
        }
    }
}

} // namespace

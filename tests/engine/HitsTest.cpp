// Every hit of the pattern drawn in the window, and the count of them all.

#include "engine/ColourTable.h"
#include "engine/FileDisplay.h"
#include "engine/HitCount.h"
#include "engine/SearchPattern.h"
#include "platform/TextGridDeviceContext.h"
#include "support/Bytes.h"
#include "support/FakeViewWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

CSearchPattern Compiled(const std::string& text, PatternOptions options)
{
    auto compiled = CSearchPattern::Compile(text, options);
    EXPECT_TRUE(std::holds_alternative<CSearchPattern>(compiled)) << text;
    return std::move(std::get<CSearchPattern>(compiled));
}

// The hits of a forward scan from the start, as the steps take them.
std::vector<SearchHit> PlainHits(const CSearchPattern& pattern, const std::string& data)
{
    std::vector<SearchHit> hits;
    for (std::int64_t at = 0;;) {
        const SearchHit hit = pattern.FindForward(Bytes(data), Len(data), at, Len(data) - 1);
        if (!hit.Found())
            return hits;
        hits.push_back(hit);
        at = pattern.IsBytes() ? hit.offset + 1 : hit.offset + hit.length;
    }
}

bool Within(const SearchHit& hit, std::int64_t offset)
{
    return offset >= hit.offset && offset < hit.offset + hit.length;
}

// Lines of words, numbers and runs that overlap the literal patterns.
std::string LogLines(int lines)
{
    std::mt19937 random(7);
    const char* words[] = {"aaa", "abab", "ERROR", "Error", "ok", "\t", "x1234", "caf\xc3\xa9", "CAF\xc3\x89"};
    std::string data;
    for (int i = 0; i < lines; ++i) {
        const int n = 1 + static_cast<int>(random() % 8);
        for (int w = 0; w < n; ++w)
            data += std::string(words[random() % std::size(words)]) + " ";
        data += "\n";
    }
    return data;
}

class ShownHitsTest : public ::testing::Test {
protected:
    ShownHitsTest() : display(&window) {}

    void Show(const std::string& bytes, DisplayMode mode)
    {
        data = bytes;
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(mode);
    }
    std::unique_ptr<CTextGridDeviceContext> Paint()
    {
        auto dc = std::make_unique<CTextGridDeviceContext>(window.client.right, window.client.bottom);
        display.DrawWindow(*dc);
        return dc;
    }
    // Checks every cell that shows a byte: the current hit red, every other
    // hit amber, any other byte neither.
    void ExpectEveryHitDrawn(const CTextGridDeviceContext& dc, const std::vector<SearchHit>& hits,
                             const std::string& what)
    {
        const SearchHit current{display.m_nFoundOffset, display.m_nFoundLength};
        const Colour red = ColourTable::Entry(ColourPair::FirstHighlight + kSearchHitSlot, 0);
        const Colour amber = ColourTable::Entry(ColourPair::OtherHit, 0);
        int amberCells = 0;
        const auto& rows = display.m_pLayout->m_rows;
        for (size_t r = 0; r < rows.size() && static_cast<int>(r) < dc.Rows(); ++r) {
            const CDisplayRow& row = *rows[r];
            if (row.count == 0)
                continue;
            for (const auto& column : display.m_pLayout->m_columns) {
                if (!column->ShowsBytes())
                    continue;
                for (int cell = 0; cell < column->m_nWidth; ++cell) {
                    const auto byte = column->CharToByte(row, cell);
                    const int x = column->m_nStart + cell;
                    if (!byte || *byte >= row.count || x >= dc.Columns())
                        continue;
                    const std::int64_t offset = row.offset + *byte;
                    const Colour colour = dc.ColourAt(x, static_cast<int>(r));
                    const bool inHit = std::any_of(hits.begin(), hits.end(),
                                                   [offset](const SearchHit& hit) { return Within(hit, offset); });
                    if (current.length > 0 && Within(current, offset))
                        EXPECT_EQ(colour, red) << what << ", offset " << offset;
                    else
                        EXPECT_EQ(colour == amber, inHit) << what << ", offset " << offset;
                    amberCells += colour == amber;
                }
            }
        }
        EXPECT_GT(amberCells, 0) << what << ": the window shows some hit";
    }

    CFakeViewWindow window;
    CFileDisplay display;
    std::string data;
};

} // namespace

// Overlapping literals, case folded ones, regular expressions short and
// spanning lines, in every mode, from the start and from further down.
TEST_F(ShownHitsTest, EveryHitOnViewIsDrawnInEveryMode)
{
    struct Case {
        const char* pattern;
        SearchOptions options;
        bool utf8;
    };
    const Case cases[] = {
        {"aa", {true, false, false}, false},        // overlapping: every start
        {"error", {true, true, false}, false},      // either case
        {"[0-9]{2}", {true, false, true}, false},   // one after the end of the other
        {"k\\s+\\S", {true, false, true}, false},   // across tabs and line feeds
        {"caf\xc3\xa9", {true, true, false}, true}, // UTF-8 letters folded
        {"(?<=b)ab", {true, false, true}, false},   // a lookbehind's context
    };
    const std::string log = LogLines(400);
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        for (const Case& c : cases) {
            display.SetUtf8(c.utf8);
            Show(log, mode);
            display.SetSearchOptions(c.options);
            display.SetPattern(c.pattern);
            const CSearchPattern* pattern = display.ShownPattern();
            ASSERT_NE(pattern, nullptr) << c.pattern;
            const auto hits = PlainHits(*pattern, data);
            const std::string what = std::string(c.pattern) + " in mode " + std::to_string(static_cast<int>(mode));
            ExpectEveryHitDrawn(*Paint(), hits, what + " at the top");
            // A step puts the current hit red over the others.
            ASSERT_TRUE(display.Search()) << what;
            ExpectEveryHitDrawn(*Paint(), hits, what + " after a step");
            display.VScroll(ScrollCode::PageDown, 0);
            display.VScroll(ScrollCode::PageDown, 0);
            ExpectEveryHitDrawn(*Paint(), hits, what + " two pages down");
        }
    }
}

// A line longer than the window: the hits on view from the shift on are
// drawn, also far to the right of the line's start.
TEST_F(ShownHitsTest, HitsOfALongLineScrolledRight)
{
    std::string line;
    for (int i = 0; i < 5000; ++i)
        line += i % 7 == 0 ? "needle " : "hay ";
    Show(line + "\nshort needle\n", DisplayMode::Text);
    display.SetPattern("needle");
    const auto hits = PlainHits(*display.ShownPattern(), data);
    ExpectEveryHitDrawn(*Paint(), hits, "at the left");
    display.ShiftBy(9000);
    ExpectEveryHitDrawn(*Paint(), hits, "shifted right");
}

// A hit that begins above the top row shows its end on it.
TEST_F(ShownHitsTest, AHitBegunAboveTheTopShowsOnTheTopRow)
{
    for (const bool regex : {false, true}) {
        Show(std::string(4000, '.'), DisplayMode::Raw);
        Paint();
        const std::int64_t width = display.m_pLayout->m_rows[1]->count;
        std::string bytes(4000, '.');
        bytes.replace(static_cast<size_t>(5 * width - 3), 6, "needle");
        Show(bytes, DisplayMode::Raw);
        display.m_pos = {};
        display.SetSearchOptions({true, false, regex});
        display.SetPattern(regex ? "ne+dle" : "needle");
        for (int i = 0; i < 5; ++i)
            display.VScroll(ScrollCode::LineDown, 0);
        const auto dc = Paint();
        ASSERT_EQ(display.m_pLayout->m_rows[1]->offset, 5 * width);
        ExpectEveryHitDrawn(*dc, PlainHits(*display.ShownPattern(), data), regex ? "regex" : "literal");
    }
}

TEST_F(ShownHitsTest, NoPatternOrOneThatDoesNotCompileDrawsNoHits)
{
    Show(LogLines(50), DisplayMode::Raw);
    const Colour amber = ColourTable::Entry(ColourPair::OtherHit, 0);
    const auto amberCells = [&] {
        const auto painted = Paint();
        const CTextGridDeviceContext& dc = *painted;
        int n = 0;
        for (int y = 0; y < dc.Rows(); ++y)
            for (int x = 0; x < dc.Columns(); ++x)
                n += dc.ColourAt(x, y) == amber;
        return n;
    };
    EXPECT_EQ(amberCells(), 0);
    display.SetSearchOptions({true, false, true});
    display.SetPattern("(unclosed");
    EXPECT_EQ(display.ShownPattern(), nullptr);
    EXPECT_EQ(amberCells(), 0);
    display.SetPattern("ok");
    EXPECT_GT(amberCells(), 0);
    // A pattern that runs out of the matcher's limit draws no more hits and
    // does not end the paint.
    Show(std::string(30000, 'a') + "b", DisplayMode::Raw);
    display.SetPattern("(a|aa)+$");
    EXPECT_EQ(amberCells(), 0);
}

TEST_F(ShownHitsTest, ThePrintedPageDrawsTheHitsInGrey)
{
    Show(LogLines(50), DisplayMode::Text);
    display.SetPattern("ERROR");
    const auto hits = PlainHits(*display.ShownPattern(), data);
    ASSERT_FALSE(hits.empty());
    CTextGridDeviceContext page(120, 300);
    display.PrintPage(page, Rect{0, 0, 119, 299}, false);
    const Colour grey = ColourTable::Entry(ColourPair::OtherHit, 1);
    int greyCells = 0;
    for (int y = 0; y < page.Rows(); ++y)
        for (int x = 0; x < page.Columns(); ++x)
            greyCells += page.ColourAt(x, y) == grey;
    // The page holds every line, and each hit is five cells.
    EXPECT_EQ(greyCells, 5 * static_cast<int>(hits.size()));
    EXPECT_NE(grey, ColourTable::Entry(ColourPair::FirstHighlight, 1)); // not the current hit's grey
}

// The count agrees with a plain scan, in small steps or one, across the
// checkpoints; each hit's number is its place among them.
TEST(HitCount, CountsAndNumbersTheHitsAsAPlainScan)
{
    std::string big = LogLines(160000); // several checkpoints
    ASSERT_GT(Len(big), 3 * CHitCount::kCheckpoint);
    struct Case {
        const char* text;
        PatternOptions options;
    };
    const Case cases[] = {
        {"aa", {PatternOptions::Kind::Literal, false, false}},
        {"ERROR", {PatternOptions::Kind::Literal, true, false}},
        {"[0-9]+", {PatternOptions::Kind::Regex, false, false}},
        {"k\\s+\\S", {PatternOptions::Kind::Regex, false, false}},
        {"61 62", {PatternOptions::Kind::Hex, false, false}},
        {"absent", {PatternOptions::Kind::Literal, false, false}},
    };
    for (const Case& c : cases) {
        const CSearchPattern pattern = Compiled(c.text, c.options);
        const auto hits = PlainHits(pattern, big);
        for (const std::int64_t budget : {std::int64_t{4093}, std::int64_t{1} << 40}) {
            CHitCount count;
            int steps = 0;
            while (!count.Step(pattern, Bytes(big), Len(big), budget))
                ++steps;
            EXPECT_EQ(count.Counted(), static_cast<std::int64_t>(hits.size())) << c.text << " by " << budget;
            EXPECT_TRUE(count.Done());
            if (budget < 10000) {
                EXPECT_GT(steps, 100) << c.text;
            }
            // Numbers of hits spread over the data, and of an offset between hits.
            for (size_t i = 0; i < hits.size(); i += 1 + hits.size() / 50) {
                EXPECT_EQ(count.NumberOf(pattern, Bytes(big), Len(big), hits[i].offset),
                          static_cast<std::int64_t>(i) + 1)
                    << c.text << " hit " << i;
                if (i + 1 < hits.size() && hits[i + 1].offset > hits[i].offset + 1) {
                    EXPECT_EQ(count.NumberOf(pattern, Bytes(big), Len(big), hits[i].offset + 1),
                              static_cast<std::int64_t>(i) + 2);
                }
            }
        }
    }
}

TEST(HitCount, NumbersOnlyWhatItHasCounted)
{
    const std::string data = std::string(3 << 20, 'x') + "hit";
    const CSearchPattern pattern = Compiled("x", {});
    CHitCount count;
    EXPECT_EQ(count.NumberOf(pattern, Bytes(data), Len(data), 0), 0);
    count.Step(pattern, Bytes(data), Len(data), 1 << 20);
    EXPECT_FALSE(count.Done());
    EXPECT_EQ(count.Counted(), 1 << 20);
    EXPECT_EQ(count.NumberOf(pattern, Bytes(data), Len(data), 1000), 1001);
    EXPECT_EQ(count.NumberOf(pattern, Bytes(data), Len(data), 2 << 20), 0);
    EXPECT_EQ(count.NumberOf(pattern, Bytes(data), Len(data), -1), 0);
}

// Bytes that grow: the count goes on from before the old end, where hits may
// be others now (a run that goes on, an end of line that was the end).
TEST(HitCount, GoesOnOverBytesThatGrew)
{
    const std::string start = LogLines(60000) + "aaaa";
    const std::string grown = start + "aaaaaa tail\n" + LogLines(30000);
    for (const char* text : {"a+", "aa", "a$", "[0-9]+"}) {
        const bool regex = std::string(text) != "aa";
        const CSearchPattern pattern =
            Compiled(text, {regex ? PatternOptions::Kind::Regex : PatternOptions::Kind::Literal, false, false});
        CHitCount count;
        while (!count.Step(pattern, Bytes(start), Len(start), 1 << 18)) {
        }
        EXPECT_EQ(count.Counted(), static_cast<std::int64_t>(PlainHits(pattern, start).size())) << text;
        count.Grew(Len(start));
        EXPECT_FALSE(count.Done());
        while (!count.Step(pattern, Bytes(grown), Len(grown), 1 << 18)) {
        }
        EXPECT_EQ(count.Counted(), static_cast<std::int64_t>(PlainHits(pattern, grown).size())) << text;
    }
}

// The display's tally: the current hit's number and the count so far, which
// starts again with the pattern, its options and the data.
TEST_F(ShownHitsTest, TheTallyNumbersTheCurrentHit)
{
    Show("one hit, two hits, three hits\n", DisplayMode::Text);
    EXPECT_EQ(display.Tally(), (CFileDisplay::HitTally{0, 0, false})); // no pattern
    EXPECT_TRUE(display.CountHits(1 << 20));
    display.SetPattern("hit");
    Paint();
    EXPECT_EQ(display.Tally(), (CFileDisplay::HitTally{0, 0, false}));
    ASSERT_TRUE(display.Search());
    EXPECT_EQ(display.Tally().number, 0); // not counted yet
    EXPECT_TRUE(display.CountHits(1 << 20));
    EXPECT_EQ(display.Tally(), (CFileDisplay::HitTally{1, 3, true}));
    ASSERT_TRUE(display.Search());
    EXPECT_EQ(display.Tally(), (CFileDisplay::HitTally{2, 3, true}));
    display.SetSearchOptions({true, true, true});
    EXPECT_EQ(display.Tally().counted, 0); // other options, other hits
    EXPECT_TRUE(display.CountHits(1 << 20));
    EXPECT_EQ(display.Tally(), (CFileDisplay::HitTally{2, 3, true}));
    const std::string more = data + "hit again\n";
    const std::string old = data;
    display.Extend(Bytes(more), Len(more), CFileStatus{}, nullptr, false);
    data = more;
    EXPECT_FALSE(display.Tally().complete);
    EXPECT_TRUE(display.CountHits(1 << 20));
    EXPECT_EQ(display.Tally(), (CFileDisplay::HitTally{2, 4, true}));
}

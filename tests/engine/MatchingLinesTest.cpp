/*
 * Tests that a search lists a line once, with its number, start and first hit, however the work is
 * cut into steps. Scan compiles a pattern, calls Step until it returns true and then takes Lines.
 * Its result is held against Reference, a slow answer that splits the data at line feeds and runs
 * a LineMatcher on each piece, or against another Scan with a different budget. Fixed tables cover
 * what a line-by-line answer cannot give, such as hits that run over a line feed.
 */
#include "engine/MatchingLines.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

// GoogleTest finds this by the argument's type when a comparison fails, so it must stay in the
// namespace of MatchingLine. Inside the unnamed namespace below it would not be found.
void PrintTo(const MatchingLine& l, std::ostream* out)
{
    *out << "{line " << l.lineNumber << " at " << l.lineStart << ", hit " << l.hitOffset << "+" << l.hitLength << "}";
}

namespace {

using Kind = PatternOptions::Kind;

CMatchingLines Compiled(const std::string& text, const PatternOptions& options)
{
    auto compiled = CMatchingLines::Compile(text, options);
    if (auto* error = std::get_if<PatternError>(&compiled)) {
        ADD_FAILURE() << "'" << text << "' does not compile: " << error->Message();
        // ADD_FAILURE only records the failure, so a value must still be returned. The pattern "x"
        // stands in, and the caller's scan runs on in a test that has already failed.
        return CMatchingLines(std::get<CSearchPattern>(CSearchPattern::Compile("x", {})));
    }
    // The result is a part of the local variant, which a plain return would copy; std::move hands
    // it over instead.
    return std::move(std::get<CMatchingLines>(compiled));
}

// Scans the whole of data in steps of `budget` candidates each.
std::vector<MatchingLine> Scan(const std::string& pattern, const PatternOptions& options, const std::string& data,
                               std::int64_t budget)
{
    CMatchingLines lines = Compiled(pattern, options);
    int steps = 0;
    // Even at one candidate a step, a scan should need about one step for each byte. The two extra
    // leave room for the ends, and empty data still gets a few tries. Past this, a Step that makes
    // no headway fails the test instead of hanging it.
    const int most = static_cast<int>(data.size()) + 2;
    while (!lines.Step(Bytes(data), Len(data), budget))
        if (++steps > most) {
            ADD_FAILURE() << "the scan does not end";
            break;
        }
    return lines.Lines();
}

// Where a line's first hit lies within it, if it holds one.
using LineMatcher = std::function<std::optional<std::pair<size_t, size_t>>(const std::string& line)>;

// The plain answer: each line on its own, matched whole.
std::vector<MatchingLine> Reference(const std::string& data, const LineMatcher& match)
{
    std::vector<MatchingLine> lines;
    std::int64_t number = 1;
    // A line feed ends a line and does not open another, so "a\n" is one line. Lines without a hit
    // are counted too, since the number goes up on each pass.
    for (size_t start = 0; start < data.size(); ++number) {
        const size_t feed = data.find('\n', start);
        const size_t end = feed == std::string::npos ? data.size() : feed;
        // The matcher answers relative to the line, so the line's start is added. In "xx\ncab" the
        // second line starts at 3 and "ab" lies at 1 in it, which gives a hit offset of 4.
        if (const auto hit = match(data.substr(start, end - start)))
            lines.push_back({static_cast<std::int64_t>(start), number, static_cast<std::int64_t>(start + hit->first),
                             static_cast<std::int64_t>(hit->second)});
        // Without a last line feed, end is the data's size, and this goes one past it, which ends
        // the loop.
        start = end + 1;
    }
    return lines;
}

LineMatcher Literal(std::string needle, bool ignoreCase)
{
    return [needle, ignoreCase](const std::string& line) -> std::optional<std::pair<size_t, size_t>> {
        const auto same = [ignoreCase](char a, char b) {
            // std::tolower is undefined for negative values other than EOF, and char may be
            // signed, hence the casts.
            return ignoreCase
                       ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b))
                       : a == b;
        };
        const auto at = std::search(line.begin(), line.end(), needle.begin(), needle.end(), same);
        if (at == line.end())
            return std::nullopt;
        return std::pair{static_cast<size_t>(at - line.begin()), needle.size()};
    };
}

LineMatcher Regex(const std::string& pattern)
{
    return [re = std::regex(pattern)](const std::string& line) -> std::optional<std::pair<size_t, size_t>> {
        std::smatch m;
        // Empty matches count as none, as the scan skips them.
        for (auto from = line.cbegin(); std::regex_search(from, line.cend(), m, re); ++from) {
            if (m.length(0) > 0)
                return std::pair{static_cast<size_t>(m.position(0) + (from - line.cbegin())),
                                 static_cast<size_t>(m.length(0))};
            // Moves to the empty match, and the loop's ++from then steps over it. At the end of
            // the line the break comes first, as the iterator must not go past the end.
            from += m.position(0);
            if (from == line.cend())
                break;
        }
        return std::nullopt;
    };
}

// Lines of a few letters from a small alphabet, empty ones among them, so
// that short patterns hit some lines, several times on some; the last line
// may have no line feed.
std::string RandomLines(unsigned seed, int count, bool lastFeed)
{
    // The standard fixes the output of mt19937, so a seed gives the same lines on every platform
    // and a failure can be repeated.
    std::mt19937 random(seed);
    std::string data;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(random() % 12);
        for (int j = 0; j < length; ++j)
            data += "abcAB 9"[random() % 7];
        data += '\n';
    }
    if (!lastFeed)
        data += "cab";
    return data;
}

// One search said twice: pattern and options for the scanner, match for Reference. The two must
// mean the same, as "63 61" in hex and the literal "ca" do.
struct ReferenceCase {
    const char* name;
    std::string pattern;
    PatternOptions options;
    LineMatcher match;
};

TEST(MatchingLinesTest, ListsEachLineWithAHitOnceWithItsNumberAndFirstHit)
{
    const ReferenceCase cases[] = {
        {"literal", "ab", {Kind::Literal, false, false}, Literal("ab", false)},
        {"literal of one byte", "9", {Kind::Literal, false, false}, Literal("9", false)},
        {"ignoring case", "aB", {Kind::Literal, true, false}, Literal("ab", true)},
        {"hex bytes", "63 61", {Kind::Hex, false, false}, Literal("ca", false)},
        {"regular expression", "b+c", {Kind::Regex, false, false}, Regex("b+c")},
        {"alternatives", "A9|c a", {Kind::Regex, false, false}, Regex("A9|c a")},
        {"regex ignoring case", "ba+", {Kind::Regex, true, false}, Regex("[bB][aA]+")},
    };
    for (const bool lastFeed : {true, false}) {
        const std::string data = RandomLines(lastFeed ? 7 : 8, 3000, lastFeed);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lastFeed ? "" : ", last line without a line feed"));
            const auto expected = Reference(data, c.match);
            ASSERT_GT(expected.size(), 10u); // the data holds hits to find
            // An upper bound as well, so that a pattern hitting nearly every line cannot hide a
            // scan that lists them all.
            ASSERT_LT(expected.size(), 2900u);
            // The data is at most 3000 lines of 12 bytes plus "cab", 36003 bytes, well below this
            // budget.
            EXPECT_EQ(Scan(c.pattern, c.options, data, 1 << 20), expected);
        }
    }
}

TEST(MatchingLinesTest, SmallStepsGiveWhatOneStepGives)
{
    const std::string data = RandomLines(11, 400, false);
    const std::pair<std::string, PatternOptions> patterns[] = {
        {"abc", {Kind::Literal, false, false}},
        {"Ab", {Kind::Literal, true, false}},
        {"[ab]{2}\\b", {Kind::Regex, false, false}},
        {"a\\sc", {Kind::Regex, false, false}}, // may span a line feed
    };
    for (const auto& [pattern, options] : patterns) {
        SCOPED_TRACE(pattern);
        // The yardstick is the scanner itself and not Reference, which looks at lines one by one
        // and could never find "a\\sc" across a line feed.
        const auto whole = Scan(pattern, options, data, 1 << 30);
        // Two empty lists would be equal and prove nothing.
        ASSERT_FALSE(whole.empty());
        for (const std::int64_t budget : {1, 2, 3, 7, 64})
            EXPECT_EQ(Scan(pattern, options, data, budget), whole) << "steps of " << budget;
    }
}

struct FixedCase {
    const char* name;
    std::string pattern;
    PatternOptions options;
    std::string data;
    std::vector<MatchingLine> lines;
};

TEST(MatchingLinesTest, AHitIsListedByTheLineWhereItStarts)
{
    const PatternOptions regex{Kind::Regex, false, false};
    const FixedCase cases[] = {
        // The hit of line 1 covers line 2's start: line 2 is not listed.
        {"regex over a line feed", "a\\nb", regex, "xa\nbx\na\nb\n", {{0, 1, 1, 3}, {6, 3, 6, 3}}},
        // The line feed is the line's own last byte.
        {"bytes with a line feed", "0a 62", {Kind::Hex, false, false}, "xa\nbx\na\nb\n", {{0, 1, 2, 2}, {6, 3, 7, 2}}},
        // Lines 2 to 4 lie inside line 1's hit; counting goes on after it.
        {"a hit over several lines", "a[^z]*?d", regex, "a\nb\nc\nd\na d\n", {{0, 1, 0, 7}, {8, 5, 8, 3}}},
        {"first hit of a line", "o+", regex, "foo o\nno\n", {{0, 1, 1, 2}, {6, 2, 7, 1}}},
        {"^ and $ at the line feeds", "^b$", regex, "ab\nb\nbb\nb", {{3, 2, 3, 1}, {8, 4, 8, 1}}},
        {"empty lines", "x", {}, "\n\nx\n\n", {{2, 3, 2, 1}}},
        {"empty file", "x", {}, "", {}},
        {"no hit", "q", {}, "abc\ndef", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scan(c.pattern, c.options, c.data, 1 << 20), c.lines);
        // With a budget of one the scan has to stop and resume between candidates, so line counts
        // and hits over several lines must survive the breaks.
        EXPECT_EQ(Scan(c.pattern, c.options, c.data, 1), c.lines) << "steps of one";
    }
}

TEST(MatchingLinesTest, ABadPatternIsAnError)
{
    EXPECT_TRUE(std::holds_alternative<PatternError>(CMatchingLines::Compile("a(b", {Kind::Regex, false, false})));
    // A single hex digit is only half a byte.
    EXPECT_TRUE(std::holds_alternative<PatternError>(CMatchingLines::Compile("4", {Kind::Hex, false, false})));
}

// Bytes added after a scan give what a scan of the longer bytes gives: the
// line cut by the old end is looked at again.
TEST(MatchingLinesTest, GrownBytesGoOnAsAScanOfThemAll)
{
    // The old last line may gain, change or lose its hit. "fo" becomes "foo", so its length goes
    // from 2 to 3, while "bx" becomes "bxy" and "x$" no longer matches there, so a line already
    // listed has to go.
    const PatternOptions regex{Kind::Regex, false, false};
    const struct {
        const char* name;
        std::string pattern;
        PatternOptions options;
        std::string before;
        std::string added;
    } cases[] = {
        {"a literal cut by the old end", "ab", {}, "ab\nxa", "b\nab\n"},
        {"a hit that grows longer", "^fo+$", regex, "xx\nfo", "o\nfoo\nx"},
        {"$ at the old end", "x$", regex, "ax\nbx", "y\ncx\n"},
        {"the old end at a line feed", "b", {}, "ab\n", "b\nc"},
        {"nothing before", "b", {}, "", "ab\nb"},
        {"lines counted on", "q", {}, "q\n\n\nzz", "z\nq\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string all = c.before + c.added;
        CMatchingLines lines = Compiled(c.pattern, c.options);
        while (!lines.Step(Bytes(c.before), Len(c.before), 2)) {
        }
        // Grown takes the new bytes but the old length, the point up to which they have been
        // scanned. It comes before the first Step with the longer length. The bytes now lie in
        // another string, whose beginning equals the old one.
        lines.Grown(Bytes(all), Len(c.before));
        while (!lines.Step(Bytes(all), Len(all), 2)) {
        }
        EXPECT_EQ(lines.Lines(), Scan(c.pattern, c.options, all, 1 << 20));
    }
}

} // namespace

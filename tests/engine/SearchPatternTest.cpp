/*
 * Checks compiled search patterns at two levels: directly on byte buffers, and through a file
 * display that is stepped from hit to hit. The direct tests pass a pattern text and its options to
 * the compiler, which yields either a pattern or an error with an offset, and compare the offset
 * and length of the hits with tables written by hand. The display tests rely on state kept between
 * steps: a step goes on from the last hit, and setting a pattern starts afresh. They therefore set
 * data, options and pattern in that order before they walk forwards, and walk backwards from where
 * the forward walk ended.
 */
#include "engine/FileDisplay.h"
#include "engine/HexText.h"
#include "engine/SearchPattern.h"
#include "platform/TextGridDeviceContext.h"
#include "support/Bytes.h"
#include "support/FakeViewWindow.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Kind = PatternOptions::Kind;

CSearchPattern Compiled(const std::string& text, PatternOptions options)
{
    auto compiled = CSearchPattern::Compile(text, options);
    if (auto* error = std::get_if<PatternError>(&compiled))
        ADD_FAILURE() << "'" << text << "' does not compile: " << error->Message();
    // ADD_FAILURE does not leave the function. For a pattern that failed to compile, std::get then
    // throws std::bad_variant_access, which ends the test after the message has been recorded.
    return std::move(std::get<CSearchPattern>(compiled));
}

// Every hit going forwards, one after the end of the other, from 0.
std::vector<SearchHit> AllHits(const CSearchPattern& pattern, const std::string& data)
{
    std::vector<SearchHit> hits;
    std::int64_t at = 0;
    for (SearchHit hit; (hit = pattern.FindForward(Bytes(data), Len(data), at, Len(data))).Found();) {
        hits.push_back(hit);
        // The next search starts at the end of the hit, and the minimum of 1 keeps the loop moving
        // if a hit had no length. For "aa" in "aaaaa" the starts are 0, 2 and 4; at 4 a single
        // byte is left, so the hits are {0, 2} and {2, 2}. A hit that ends the data makes the next
        // start equal to the length, which must give no hit.
        at = hit.offset + std::max<std::int64_t>(hit.length, 1);
    }
    return hits;
}

std::vector<SearchHit> Hits(std::initializer_list<std::pair<std::int64_t, std::int64_t>> list)
{
    std::vector<SearchHit> hits;
    for (const auto& [offset, length] : list)
        hits.push_back({offset, length});
    return hits;
}

// Pattern and data are std::string because both may hold NUL bytes. Such a case must pass its
// length to the constructor, or the text would end at the first NUL.
struct HitCase {
    const char* name;
    std::string pattern;
    PatternOptions options;
    std::string data;
    std::vector<SearchHit> hits;
};

// The two flags are ignoreCase and utf8, in that order.
const PatternOptions kLiteral{Kind::Literal, false, false};
const PatternOptions kLiteralFold{Kind::Literal, true, false};
const PatternOptions kLiteralUtf8Fold{Kind::Literal, true, true};
const PatternOptions kHex{Kind::Hex, false, false};
const PatternOptions kRegex{Kind::Regex, false, false};
const PatternOptions kRegexFold{Kind::Regex, true, false};
const PatternOptions kRegexUtf8{Kind::Regex, false, true};
const PatternOptions kRegexUtf8Fold{Kind::Regex, true, true};

TEST(SearchPatternTest, FindsEveryHitOfATable)
{
    // Offsets and lengths count bytes, also for UTF-8. Some literals are split in two because a
    // hex escape takes in as many hex digits as follow: "\x9F" directly before a "b" would read as
    // one longer escape. In the case with invalid UTF-8 the bytes are FF, b, C3, b, b, E2, 82, b,
    // 80, which puts the runs of b at 1, 3 and 7.
    const std::vector<HitCase> cases = {
        {"literal", "ab", kLiteral, "xabxxaBab", Hits({{1, 2}, {7, 2}})},
        {"literal, overlapping taken one after the other", "aa", kLiteral, "aaaaa", Hits({{0, 2}, {2, 2}})},
        {"literal ignoring ASCII case", "ab", kLiteralFold, "xabxxaBAB", Hits({{1, 2}, {5, 2}, {7, 2}})},
        {"literal, empty data", "ab", kLiteral, "", {}},
        {"literal with NUL and high bytes", std::string("\0\xff", 2), kLiteral, std::string("a\0\xff\0\xff", 5),
         Hits({{1, 2}, {3, 2}})},
        {"hex", "de ad", kHex, "\x01\xde\xad\xde", Hits({{1, 2}})},
        {"hex, no spaces, capitals", "DEAD", kHex, "\xde\xad", Hits({{0, 2}})},
        {"hex ignores ignoreCase", "41", {Kind::Hex, true, false}, "aA", Hits({{1, 1}})},
        {"UTF-8 letters fold in a literal", "CAF\xC3\x89", kLiteralUtf8Fold, "un caf\xC3\xA9 CAF\xC3\x89",
         Hits({{3, 5}, {9, 5}})},
        {"UTF-8 folding across lengths", "\xE1\xBA\x9E", kLiteralUtf8Fold,
         "a\xC3\x9F"
         "b\xE1\xBA\x9E",
         Hits({{1, 2}, {4, 3}})}, // capital sharp s finds the small one of two bytes
        {"without utf8 an accented capital stays", "CAF\xC3\x89", kLiteralFold, "caf\xC3\xA9", {}},
        {"literal not UTF-8 folds byte by byte", "CAF\xE9", kLiteralUtf8Fold, "caf\xE9 CAF\xC9", Hits({{0, 4}})},
        {"regex", "ERROR [0-9]{4}", kRegex, "ERROR 12 ERROR 1234 ERROR 12345", Hits({{9, 10}, {20, 10}})},
        {"regex word ends", "[a-z]+ing\\b", kRegex, "sing singer bring", Hits({{0, 4}, {12, 5}})},
        {"regex ignoring case", "e[a-z]+r", kRegexFold, "ERROR eRRoR", Hits({{0, 5}, {6, 5}})},
        {"anchors at line feeds", "^a.*$", kRegex, "ab\nxa\nac", Hits({{0, 2}, {6, 2}})},
        {"dot stops at a line feed", "a.b", kRegex, "a\nb aXb", Hits({{4, 3}})},
        {"empty matches are skipped", "a*", kRegex, "baab a", Hits({{1, 2}, {5, 1}})},
        {"a pattern only empty finds nothing", "\\b", kRegex, "word word", {}},
        {"UTF-8 dot is a character", "caf.", kRegexUtf8, "caf\xC3\xA9!", Hits({{0, 5}})},
        {"byte dot is a byte", "caf.", kRegex, "caf\xC3\xA9!", Hits({{0, 4}})},
        {"UTF-8 folding in a regex", "CAF\xC3\x89+", kRegexUtf8Fold, "caf\xC3\xA9\xC3\x89", Hits({{0, 7}})},
        {"invalid UTF-8 between hits", "b+", kRegexUtf8,
         "\xff"
         "b\xC3"
         "bb\xE2\x82"
         "b\x80",
         Hits({{1, 1}, {3, 2}, {7, 1}})},
        {"invalid UTF-8 as a whole", ".", kRegexUtf8, "\xff\xfe\x80", {}},
        {"regex on empty data", "a", kRegex, "", {}},
        {"lookbehind", "(?<=ab)c", kRegex, "xc abc", Hits({{5, 1}})},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(AllHits(Compiled(c.pattern, c.options), c.data), c.hits) << c.name;
}

TEST(SearchPatternTest, BadPatternsSayWhereAndWhy)
{
    struct ErrorCase {
        std::string pattern;
        PatternOptions options;
        std::int64_t offset;
        std::string reason; // a part of the message
    };
    // An offset counts bytes in the pattern text and may equal its length: "ab(" fails at 3, just
    // past the parenthesis. In "de ax" the bad character at 4 is reported, not the lone digit at 3
    // before it. In "0x41" the 0 passes as a digit, so the error is at the x.
    const std::vector<ErrorCase> cases = {
        {"de a", kHex, 3, "lone hex digit"},
        {"dea", kHex, 2, "lone hex digit"},
        {"de ax", kHex, 4, "'x' is not a hex digit"},
        {"0x41", kHex, 1, "'x' is not a hex digit"},
        {"", kHex, 0, "no hex digits"},
        {" \t ", kHex, 0, "no hex digits"},
        {"ab(", kRegex, 3, "missing closing parenthesis"},
        {"a[b", kRegex, 3, "missing terminating ]"},
        {"x{2,1}", kRegex, 5, "out of order"},
        {"caf\xE9", kRegexUtf8, 3, "UTF-8"},
    };
    for (const ErrorCase& c : cases) {
        auto compiled = CSearchPattern::Compile(c.pattern, c.options);
        const auto* error = std::get_if<PatternError>(&compiled);
        // This has to be an ASSERT, since the lines below dereference the pointer.
        ASSERT_NE(error, nullptr) << c.pattern;
        EXPECT_EQ(error->offset, c.offset) << c.pattern;
        EXPECT_NE(error->Message().find(c.reason), std::string::npos) << c.pattern << ": " << error->Message();
        // With a start position of 0, rfind can match only at the very beginning, so this tests
        // that the message starts with the offset.
        EXPECT_EQ(error->Message().rfind("at offset " + std::to_string(c.offset) + ": ", 0), 0u) << error->Message();
    }
}

// A literal that is not well-formed UTF-8 compiles all the same and folds
// byte by byte: overlong forms, surrogates, code points past U+10FFFF, cut
// and stray bytes.
TEST(SearchPatternTest, LiteralsOfIllFormedUtf8FoldByteByByte)
{
    const std::string cases[] = {
        "\xC0\x80",
        "\xC1\xBF",
        "\xE0\x80\x80",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xED\xBF\xBF",
        "\xF0\x80\x80\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xFF",
        "\x80",
        "\xC3",
        "\xE2\x82",
        "\xF0\x9F\x98",
    };
    for (const std::string& bad : cases) {
        // The mixed case of "Ab" proves that folding is on: neither "ab" nor "AB" in the data
        // equals it byte for byte. With the single byte C3 the text is 3 bytes long, so the hits
        // are {0, 3} and {4, 3}; the last "ab" lacks the bad byte and is no hit.
        const std::string text = "Ab" + bad;
        auto compiled = CSearchPattern::Compile(text, kLiteralUtf8Fold);
        const auto* pattern = std::get_if<CSearchPattern>(&compiled);
        ASSERT_NE(pattern, nullptr) << ToHexText(Bytes(bad), bad.size());
        EXPECT_TRUE(pattern->IsBytes()) << ToHexText(Bytes(bad), bad.size());
        EXPECT_EQ(AllHits(*pattern, "ab" + bad + " AB" + bad + " ab"),
                  Hits({{0, Len(text)}, {Len(text) + 1, Len(text)}}))
            << ToHexText(Bytes(bad), bad.size());
    }
    // Well-formed at the edges of the ranges goes through the UTF-8 folding.
    for (const std::string good :
         {"\xC2\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
        // The samples are U+0080, U+0800 and U+10000, the smallest code points of two, three and
        // four bytes, then U+D7FF just below the surrogates and U+10FFFF, the largest of all.
        auto compiled = CSearchPattern::Compile("Ab" + good, kLiteralUtf8Fold);
        const auto* pattern = std::get_if<CSearchPattern>(&compiled);
        ASSERT_NE(pattern, nullptr) << ToHexText(Bytes(good), good.size());
        EXPECT_FALSE(pattern->IsBytes()) << ToHexText(Bytes(good), good.size());
    }
}

// Starts and ranges: the hit must start in [first, last]; the context before
// `first` counts, so a word's end inside it is no word start.
TEST(SearchPatternTest, ForwardAndBackwardKeepToTheirRange)
{
    const std::string data = "one two three two one";
    const CSearchPattern word = Compiled("\\btwo\\b", kRegex);
    const CSearchPattern literal = Compiled("two", kLiteral);
    for (const CSearchPattern* p : {&word, &literal}) {
        // "two" stands at 4 and at 14 in 21 bytes of data. A last start of 100 lies past the end
        // and must do no harm, while the range from 5 to 13 falls just between the two hits.
        EXPECT_EQ(p->FindForward(Bytes(data), Len(data), 0, 100), (SearchHit{4, 3}));
        EXPECT_EQ(p->FindForward(Bytes(data), Len(data), 5, 100), (SearchHit{14, 3}));
        EXPECT_EQ(p->FindForward(Bytes(data), Len(data), 5, 13), SearchHit{});
        EXPECT_EQ(p->FindBackward(Bytes(data), Len(data), 0, 100), (SearchHit{14, 3}));
        EXPECT_EQ(p->FindBackward(Bytes(data), Len(data), 0, 13), (SearchHit{4, 3}));
        EXPECT_EQ(p->FindBackward(Bytes(data), Len(data), 5, 13), SearchHit{});
    }
    const CSearchPattern start = Compiled("\\bne", kRegex);
    EXPECT_EQ(start.FindForward(Bytes(data), Len(data), 1, 100), SearchHit{}); // "o" stands before
    const CSearchPattern line = Compiled("^b", kRegex);
    // The b at 1 is the first start allowed, but an "a" stands before it, so it begins no line.
    // The b at 3 follows the line feed.
    EXPECT_EQ(line.FindForward(Bytes("ab\nb"), 4, 1, 3), (SearchHit{3, 1})); // not at the start given
}

// Backward gives the hits forward gives, in the other order, for overlapping
// matches too, on data longer than the windows a backward search scans.
TEST(SearchPatternTest, BackwardStepsThroughTheForwardHits)
{
    std::mt19937 rng(99);
    std::string data;
    while (data.size() < (3u << 20)) {
        const int n = std::uniform_int_distribution<int>(1, 12)(rng);
        // A run of n equal letters takes its letter from n % 3: 3 gives "aaa ", 4 gives "bbbb ", 5
        // gives "ccccc ". Runs of c are thus at least two long, and neighbouring hits of "c c"
        // never share a letter.
        data += std::string(static_cast<size_t>(n), static_cast<char>('a' + n % 3)) + " ";
    }
    for (const char* text : {"[a-z]+", "a+b*", "c c"}) {
        const CSearchPattern pattern = Compiled(text, kRegex);
        const std::vector<SearchHit> forward = AllHits(pattern, data);
        // Guards against a comparison of two nearly empty lists, which would prove little.
        ASSERT_GT(forward.size(), 1000u) << text;
        std::vector<SearchHit> backward;
        std::int64_t before = Len(data);
        // The last start allowed is one before the previous hit. "[a-z]+" could also match from
        // the middle of a run, as at 2 in "aaa ", yet the hit must be {0, 3} as it is forwards.
        // After a hit at 0 the range ends at -1, which must give no hit and ends the loop.
        for (SearchHit hit; (hit = pattern.FindBackward(Bytes(data), Len(data), 0, before - 1)).Found();) {
            backward.push_back(hit);
            before = hit.offset;
        }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward) << text;
    }
}

// Windows on data: a hit across the border of two stretches is found whole,
// and a match of up to kMaxMatchLength comes out whole.
class PatternWindowTest : public ::testing::Test {
protected:
    PatternWindowTest() : display(&window) {}
    void Show(const std::string& bytes)
    {
        // The fixture keeps the bytes, so the pointer given to SetData stays valid after this call
        // returns.
        data = bytes;
        display.SetData(Bytes(data), Len(data), CFileStatus{});
        display.SetMode(DisplayMode::Raw);
        CTextGridDeviceContext dc(window.client.right, window.client.bottom);
        display.DrawWindow(dc);
    }
    // Steps until a search fails and collects the hits. The failed step leaves the last hit in
    // place, so a following call in the other direction starts from there and does not report that
    // hit again.
    std::vector<SearchHit> Steps(bool forward, std::int64_t stretch)
    {
        std::vector<SearchHit> hits;
        display.SetSearchForward(forward);
        while (display.Search({}, stretch))
            hits.push_back({display.m_nFoundOffset, display.m_nFoundLength});
        return hits;
    }
    CFakeViewWindow window;
    CFileDisplay display;
    std::string data;
};

TEST_F(PatternWindowTest, HitsAcrossStretchBordersAreFoundWhole)
{
    // The "#" keeps offset 0 free of a hit, since a search does not test the position it starts
    // from. The replacements below are as long as what they replace, so the offsets stay fixed.
    std::string text = "#" + std::string(200, '.');
    text.replace(95, 10, "ERROR 1234");
    text.replace(150, 3, "abc");
    Show(text);
    // The options are forward, ignoreCase and regex, in that order.
    display.SetSearchOptions({true, false, true});
    display.SetPattern("ERROR [0-9]{4}|[a-c]+");
    for (std::int64_t stretch : {1, 3, 7, 100, 1000}) {
        // The backward walk of the previous round ended on the hit at 95. Setting the pattern
        // again drops that position; otherwise the forward walk would find only the one at 150.
        display.SetPattern("ERROR [0-9]{4}|[a-c]+");
        EXPECT_EQ(Steps(true, stretch), Hits({{95, 10}, {150, 3}})) << stretch;
        EXPECT_EQ(Steps(false, stretch), Hits({{95, 10}})) << stretch;
    }
}

TEST_F(PatternWindowTest, AMatchUpToTheBoundIsWhole)
{
    const auto bound = static_cast<size_t>(CSearchPattern::kMaxMatchLength);
    // The run of x is exactly as long as the bound and starts at 1. The closing "#" ends the match
    // there, so the length found is not cut short by the end of the data.
    Show("#" + std::string(bound, 'x') + "#");
    display.SetSearchOptions({true, false, true});
    display.SetPattern("x+");
    ASSERT_TRUE(display.Search({}, 4096));
    EXPECT_EQ(display.m_nFoundOffset, 1);
    EXPECT_EQ(display.m_nFoundLength, CSearchPattern::kMaxMatchLength);
}

TEST_F(PatternWindowTest, RegexStepsFollowTheHitsAndLiteralsOverlap)
{
    Show("#hello world aaaa");
    display.SetSearchOptions({true, false, true});
    display.SetPattern("[a-z]+");
    // A regex step goes on after the end of the hit. If it moved by one byte, the second hit would
    // be "ello" at 2. Backwards from 13 the whole words at 7 and 1 come out.
    EXPECT_EQ(Steps(true, 5), Hits({{1, 5}, {7, 5}, {13, 4}}));
    EXPECT_EQ(Steps(false, 5), Hits({{7, 5}, {1, 5}}));
    display.SetSearchOptions({true, false, false});
    display.SetPattern("aa");
    // A literal step moves the start by one byte, so the hits in "aaaa" at 13 overlap. At 16 only
    // one "a" is left.
    EXPECT_EQ(Steps(true, 5), Hits({{13, 2}, {14, 2}, {15, 2}}));
}

TEST_F(PatternWindowTest, TheWindowsUtf8SettingFoldsLiterals)
{
    Show("# un caf\xC3\xA9");
    display.SetSearchOptions({true, true, false});
    display.SetPattern("CAF\xC3\x89");
    EXPECT_TRUE(Steps(true, 4).empty());
    // The pattern is not set again: changing the setting alone must make the same text fold as
    // UTF-8. The hit is 5 bytes long, as the accented letter takes two.
    display.SetUtf8(true);
    EXPECT_EQ(Steps(true, 4), Hits({{5, 5}}));
}

TEST_F(PatternWindowTest, ABadPatternFindsNothingAndSaysWhy)
{
    Show("# a(b");
    display.SetSearchOptions({true, false, true});
    display.SetPattern("a(");
    EXPECT_FALSE(display.Search());
    const auto* error = std::get_if<PatternError>(&display.CompiledPattern());
    ASSERT_NE(error, nullptr);
    // This offset counts in the pattern and is its end. The 2 expected further down is a position
    // in the data. The error points into the variant held by the display, so it is read before the
    // options change.
    EXPECT_EQ(error->offset, 2);
    display.SetSearchOptions({true, false, false}); // the same text as a literal
    EXPECT_TRUE(display.Search());
    EXPECT_EQ(display.m_nFoundOffset, 2);
}

} // namespace

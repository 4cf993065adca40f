// The bytes a regular expression's matches all hold, and the search that
// looks for them first: its hits must be those of the plain scan.

#include "engine/RequiredLiteral.h"
#include "engine/SearchPattern.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Kind = PatternOptions::Kind;

// The flags are, in order, literal text, ignoring case and UTF-8.
const CRegexProgram::Flags kPlain{false, false, false};
const CRegexProgram::Flags kFold{false, true, false};
const CRegexProgram::Flags kUtf8{false, false, true};
const CRegexProgram::Flags kUtf8Fold{false, true, true};
const CRegexProgram::Flags kLiteralUtf8Fold{true, true, true};

// One pattern with the flags it is read under and the literal expected from it.
struct LiteralCase {
    std::string pattern;
    CRegexProgram::Flags flags;
    std::optional<std::string> literal; // nothing: refused
};

TEST(RequiredLiteralTest, TakesTheLongestSureRunAtTheTop)
{
    // A quantified character ends the run and is left out even if it must occur: "xyz+?q" gives
    // "xy". Groups add nothing, whatever they hold. Among runs of equal length the first wins, so
    // "ab\\bcd" gives "ab". With case ignored in UTF-8, s and k are left out as well: "bus stop"
    // falls apart into "bu", a blank and "top", and "top" is the longest.
    const std::vector<LiteralCase> cases = {
        {"ERROR [0-9]{4}", kPlain, "ERROR "},
        {"[a-z]+ing\\b", kPlain, "ing"},
        {"abc*", kPlain, "ab"},
        {"ab?cd", kPlain, "cd"},
        {"xyz+?q", kPlain, "xy"},
        {"x{2}yz", kPlain, "yz"},
        {"ab{1,3}c{2,}de", kPlain, "de"},
        {"(foo|bar)bazz", kPlain, "bazz"},
        {"(?:a|b)+qq", kPlain, "qq"},
        {"(long group text)?ab", kPlain, "ab"},
        {"foo\\.bar\\\\", kPlain, "foo.bar\\"},
        {"\\bword\\b", kPlain, "word"},
        {"ab\\bcd", kPlain, "ab"},
        {"a\\tb\\r", kPlain, "a\tb\r"},
        {"^start.*end$", kPlain, "start"},
        {"\\d+ items\\w", kPlain, " items"},
        {"[ -~]+foo", kPlain, "foo"},
        {"[]a-]xyz", kPlain, "xyz"},
        {"[[:alpha:]]+ed", kPlain, "ed"},
        {"a}b", kPlain, "a"},
        {"# not a comment", kPlain, "# not a comment"},
        {"Hello", kFold, "Hello"},
        {"caf\xC3\xA9", kFold, "caf"}, // a byte above ASCII may fold in no known way
        {"caf\xC3\xA9+d", kPlain, "caf\xC3"},
        {"caf\xC3\xA9+d", kUtf8, "caf"}, // the quantifier takes the whole character
        {"caf\xC3\xA9 bar", kUtf8, "caf\xC3\xA9 bar"},
        {"sing", kUtf8Fold, "ing"},   // s folds from the long s too
        {"kelon", kUtf8Fold, "elon"}, // k from the Kelvin sign
        {"sing", kFold, "sing"},
        {"caf\xC3\xA9s", kUtf8Fold, "caf"},
        {"a+b(c", kLiteralUtf8Fold, "a+b(c"},
        {"bus stop", kLiteralUtf8Fold, "top"},
    };
    for (const LiteralCase& c : cases)
        EXPECT_EQ(FindRequiredLiteral(c.pattern, c.flags), c.literal) << c.pattern;
}

// Whatever could match a line feed, and whatever is in doubt, refuses the
// whole pattern even where a literal stands beside it.
TEST(RequiredLiteralTest, RefusesWhatCouldMatchALineFeedOrIsInDoubt)
{
    // A match that holds the literal and cannot contain a line feed lies on one line, which is
    // what these patterns fail to guarantee. Some do so plainly, such as "\\s" or "[^x]"; others,
    // such as "\\x41" or an inline option, are turned down without being worked out. The last
    // three have no sure character at all.
    const std::vector<std::string> refused = {
        "foo|bar",
        "abc(d|e)|fgh",
        "(?s)abc.d",
        "(?i)abc",
        "(?x)a b c",
        "(?m)abc",
        "abc\\sd",
        "abc\\Sd",
        "abc\\Wd",
        "abc\\Dd",
        "abc\\Hd",
        "abc\\hd",
        "abc\\vd",
        "abc\\Rd",
        "abc\\Nd",
        "abc\\nd",
        "abc\\x0ad",
        "abc\\x41",
        "abc\\101",
        "abc\\o{12}",
        "abc\\cJ",
        "\\p{L}abc",
        "\\P{L}abc",
        "abc\\X",
        "[^x]abc",
        "[\\s]abc",
        "[\\n]abc",
        "[\\t-\\r]abc",
        "[\\x00-z]abc",
        "[[:space:]]abc",
        "[[:cntrl:]]abc",
        "[[:^alpha:]]abc",
        "(?=a)abc",
        "(?!a)abc",
        "(?<=a)abc",
        "(?<!a)abc",
        "(a)\\1abc",
        "(a)\\g1abc",
        "(?<n>a)\\k<n>abc",
        "ab\\Kcd",
        "(*CR)abc",
        "(*UCP)abc",
        "abc\\z",
        "abc\\Z",
        "\\Aabc",
        "\\Gabc",
        "abc\nd",
        "[\n]abc",
        "abc\\\n",
        "a\\Qb.c\\E",
        "(?|a)bc",
        "(?#note)abc",
        "abc{x}",
        "abc{,x}",
        "abc(?C1)",
        "(?>ab)cd",
        "abc\\E",
        "\\u0041bc",
        "a*",
        "\\d+",
        "",
    };
    // Refusal must not depend on the flags, so each pattern is tried under the plainest set and
    // under one with both case folding and UTF-8.
    for (const std::string& pattern : refused)
        for (const CRegexProgram::Flags& flags : {kPlain, kUtf8Fold})
            EXPECT_EQ(FindRequiredLiteral(pattern, flags), std::nullopt) << pattern;
    // Literal text gets no exemption: a line feed in it refuses the pattern too.
    EXPECT_EQ(FindRequiredLiteral("one\ntwo", kLiteralUtf8Fold), std::nullopt);
}

// What the search with its prefilter is checked against.
struct PatternPair {
    CSearchPattern fast;
    // Same pattern and options as the other, but with its prefilter dropped; its hits are taken as
    // the right ones.
    CSearchPattern plain;
};

// Compiles a pattern the tests rely on. A compile error is thrown with the pattern and its
// message, which ends the test at once instead of leaving an empty pattern to compare.
CSearchPattern Compiled(const std::string& text, const PatternOptions& options)
{
    auto compiled = CSearchPattern::Compile(text, options);
    if (const auto* error = std::get_if<PatternError>(&compiled))
        throw std::runtime_error("'" + text + "' does not compile: " + error->Message());
    // The pattern sits inside a local variant, so returning it would not move by itself; the
    // explicit move avoids a copy.
    return std::move(std::get<CSearchPattern>(compiled));
}

// Compiles the text twice and drops the prefilter of one side only, so any difference between the
// two searches comes from the prefilter.
PatternPair Pair(const std::string& text, const PatternOptions& options)
{
    PatternPair pair{Compiled(text, options), Compiled(text, options)};
    pair.plain.DropPrefilter();
    return pair;
}

// Collects the hits from the start to the end of the data, without overlaps, as each search
// resumes where the last hit ended. The pattern must not match empty text: a hit of length 0 would
// leave the position on the hit, and the loop could find it for ever.
std::vector<SearchHit> AllHits(const CSearchPattern& pattern, const std::string& data)
{
    std::vector<SearchHit> hits;
    std::int64_t at = 0;
    for (SearchHit hit; (hit = pattern.FindForward(Bytes(data), Len(data), at, Len(data))).Found();) {
        hits.push_back(hit);
        at = hit.offset + hit.length;
    }
    return hits;
}

// Patterns the prefilter takes (with a plain regular expression), and some it
// must refuse, each under every option.
struct DiffCase {
    // A pattern and whether it should get a prefilter when compiled with both options off.
    std::string pattern;
    bool taken;
};
// The refused patterns are searched as well: they must still compile and give the same hits on
// both sides. Each pattern here needs at least one character, as AllHits requires.
const std::vector<DiffCase> kDiffCases = {
    {"ERROR [0-9]{4}", true},
    {"[a-z]+ing\\b", true},
    {"\\bsing", true},
    {"ing$", true},
    {"^ing", true},
    {"in(g|k)s?", true},
    {"(?:ab|cd)+ing", true},
    {"[a-z]*ing[a-z]*", true},
    {"a.{0,5}ing", true},
    {"\\w+ing\\w*", true},
    {"\\Bing\\b", true},
    {"(.)ing", true},
    {"ing.*", true},
    {".*ing", true},
    {"Kelvin", true},
    {"e[a-z]+r", true},
    {"the", true},
    {"[[:alpha:]]+ed\\b", true},
    {"\xC3\xA9+ing", true},
    {"ing|ed", false},
    {"ing\\s+\\w", false},
    {"[^x]ing", false},
    {"(?s)i.g", false},
    {"(?<=s)ing", false},
    {"ing(?=s)", false},
    {"(\\w)\\1ing", false},
};
// All four combinations of the two switches. The first has both off, and the tests use it by index
// to ask whether a prefilter exists.
const std::vector<PatternOptions> kRegexOptions = {
    {Kind::Regex, false, false}, {Kind::Regex, true, false}, {Kind::Regex, false, true}, {Kind::Regex, true, true}};

// Random words with the patterns' literals among them, between spaces, tabs,
// line feeds, CR LF and bytes above ASCII; some lines long, some of one letter.
std::string GeneratedText(unsigned seed, size_t size)
{
    // The words include the Kelvin sign and the long s, which fold to k and s in Unicode, and
    // bytes that are not valid UTF-8, such as a lone 0xC3. The Kelvin literal is split because the
    // e after it would otherwise be read as part of the hex escape.
    static const std::vector<std::string> words = {"sing",
                                                   "singing",
                                                   "ing",
                                                   "ING",
                                                   "bring",
                                                   "Kelvin",
                                                   "\xE2\x84\xAA"
                                                   "elvin",
                                                   "\xC5\xBF"
                                                   "ing",
                                                   "ERROR",
                                                   "ERROR 1234",
                                                   "error 98765",
                                                   "caf\xC3\xA9",
                                                   "\xC3\xA9\xC3\xA9ing",
                                                   "the",
                                                   "The",
                                                   "abcding",
                                                   "ed",
                                                   "used",
                                                   "a",
                                                   "z",
                                                   "x",
                                                   "\xFF\xFE",
                                                   "\xC3",
                                                   "ingx",
                                                   "aing"};
    // Repeated entries weight the choice: three of the nine gaps are a single blank, and three
    // contain a line feed.
    static const std::vector<std::string> gaps = {" ", " ", " ", "\t", "\n", "\r\n", "\x80", "\n\n", "  "};
    // A fixed seed makes the text the same on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::string text;
    // The size is a lower bound: the last piece may be a long line and overshoot it by up to about
    // 80 KiB.
    while (text.size() < size) {
        switch (rng() % 40) {
        case 0: // a long line, longer than the bound of a match at times
            text += std::string(rng() % (80 << 10), static_cast<char>('a' + rng() % 26)) + "ing";
            break;
        case 1: // lines of one letter
            // The count is drawn once, when the loop starts, and gives 0 to 49 lines.
            for (unsigned i = rng() % 50; i > 0; --i)
                text += std::string(1, static_cast<char>('a' + rng() % 3)) + "\n";
            break;
        default:
            text += words[rng() % words.size()];
        }
        text += gaps[rng() % gaps.size()];
    }
    return text;
}

std::string FileText(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF and other bytes as they are. A file that cannot be opened yields an
    // empty string, which the size check in Texts reports.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts searched: generated ones and files no one here wrote.
std::vector<std::pair<std::string, std::string>> Texts()
{
    std::vector<std::pair<std::string, std::string>> texts = {{"generated 1", GeneratedText(1, 400 << 10)},
                                                              {"generated 2", GeneratedText(2, 400 << 10)},
                                                              {"one long line", GeneratedText(3, 200 << 10)}};
    // This has to run before anything else is appended, while back() is still the third generated
    // text. Without line feeds the whole text becomes a single line.
    std::erase(texts.back().second, '\n');
    std::string licences;
    // The order of directory entries is unspecified, so this text may differ between machines.
    // That does no harm, as both searches of a pair get the same text and no hit is compared with
    // a fixed offset.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses"))
        if (entry.is_regular_file())
            licences += FileText(entry.path());
    texts.emplace_back("licences", licences);
    texts.emplace_back("/usr/bin/ls", FileText("/usr/bin/ls"));
    // An empty or tiny text would make the comparisons pass without testing much, so each must
    // exceed 10000 bytes. The check does not stop the function, which still has to return a value.
    for (const auto& [name, text] : texts)
        EXPECT_GT(text.size(), 10000u) << name;
    return texts;
}

std::string Name(const DiffCase& c, const PatternOptions& options)
{
    return "'" + c.pattern + "'" + (options.ignoreCase ? " ignoring case" : "") + (options.utf8 ? " utf8" : "");
}

TEST(RequiredLiteralTest, TheHitsOfAWholeScanAreThoseOfThePlainScan)
{
    const auto texts = Texts();
    for (const DiffCase& c : kDiffCases) {
        // Without this check a pattern that lost its prefilter would go unnoticed, since both
        // searches would then be the plain one and agree.
        EXPECT_EQ(Compiled(c.pattern, kRegexOptions[0]).HasPrefilter(), c.taken) << c.pattern;
        for (const PatternOptions& options : kRegexOptions) {
            const PatternPair pair = Pair(c.pattern, options);
            for (const auto& [name, text] : texts)
                EXPECT_EQ(AllHits(pair.fast, text), AllHits(pair.plain, text)) << Name(c, options) << " in " << name;
        }
    }
}

TEST(RequiredLiteralTest, TheHitOfAnyWindowIsThatOfThePlainSearch)
{
    const auto texts = Texts();
    std::mt19937_64 rng(7);
    for (const DiffCase& c : kDiffCases) {
        for (const PatternOptions& options : kRegexOptions) {
            const PatternPair pair = Pair(c.pattern, options);
            for (const auto& [name, text] : texts) {
                const std::int64_t length = Len(text);
                for (int i = 0; i < 40; ++i) {
                    // The remainder runs from 0 to length + 1, so after subtracting 1 the start
                    // ranges from -1, before the data, to length, just past it.
                    const auto first = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(length + 2)) - 1;
                    // Every fourth window spans the full length of the text; the others span at
                    // most 2999 bytes.
                    const std::int64_t span = i % 4 == 0 ? length : static_cast<std::int64_t>(rng() % 3000);
                    // Taking off 20 makes some windows end before they start: a span of 5 gives
                    // last = first - 15. Others end beyond the data. Both searches must agree on
                    // these too.
                    const std::int64_t last = first + span - 20;
                    const SearchHit plain = pair.plain.FindForward(Bytes(text), length, first, last);
                    EXPECT_EQ(pair.fast.FindForward(Bytes(text), length, first, last), plain)
                        << Name(c, options) << " in " << name << " [" << first << ", " << last << "]";
                    // Backward searches run for one window in eight. Those indexes are also
                    // multiples of four, so each backward search gets a full-length span.
                    if (i % 8 != 0)
                        continue;
                    EXPECT_EQ(pair.fast.FindBackward(Bytes(text), length, first, last),
                              pair.plain.FindBackward(Bytes(text), length, first, last))
                        << Name(c, options) << " back in " << name << " [" << first << ", " << last << "]";
                }
            }
        }
    }
}

// The edges of the plain search: a match cut at the bound of a match's
// length, one that runs to the end of the data, one whose line is too long
// to be cut, and "$" and "\b" just before a line feed or the end.
TEST(RequiredLiteralTest, TheEdgesOfTheSearchAreKept)
{
    const auto bound = static_cast<size_t>(CSearchPattern::kMaxMatchLength);
    // The first text has a run longer than the bound, and the second a match of bound - 7 bytes
    // that stops at the very end of the data. In the third the first "ing" is followed by b, so
    // "$" rejects it after a line of over 80 KiB and only the next line matches.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[a-z]+ing", std::string(bound + 100, 'a') + "ing\nbing"},
        {"[a-z]+ing", "x\n" + std::string(bound - 10, 'a') + "ing"},
        {"a+ing$", std::string(40 << 10, 'a') + "ing" + std::string(40 << 10, 'b') + "\naing"},
        {"ing$", "sing\nsing\r\nsing"},
        {"ing\\b", "sing\nsingx sing"},
        {"^ing", "ing\n\ning"},
    };
    for (const auto& [pattern, text] : cases) {
        const PatternPair pair = Pair(pattern, kRegexOptions[0]);
        // Both searches would be the same one without a prefilter, and the case would prove
        // nothing.
        ASSERT_TRUE(pair.fast.HasPrefilter()) << pattern;
        const std::vector<SearchHit> hits = AllHits(pair.plain, text);
        // Two empty lists would compare equal, so each case must have at least one hit.
        EXPECT_FALSE(hits.empty()) << pattern;
        EXPECT_EQ(AllHits(pair.fast, text), hits) << pattern;
        // These limits stop the search at the start of the data, early in a long line, and 4 bytes
        // before the end. For the three short texts 5000 lies beyond the data.
        for (std::int64_t last : {std::int64_t{0}, std::int64_t{1}, std::int64_t{5000}, Len(text) - 4})
            EXPECT_EQ(pair.fast.FindForward(Bytes(text), Len(text), 0, last),
                      pair.plain.FindForward(Bytes(text), Len(text), 0, last))
                << pattern << " by " << last;
    }
}

} // namespace

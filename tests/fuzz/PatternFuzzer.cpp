// Fuzzes search patterns: any text under any options, searched for in any
// bytes. A pattern compiles or says why not. The hits of literal and hex
// patterns, forwards and backwards, are those of a naive scan; those of a
// regular expression are the same with its required-bytes prefilter and
// without, lie inside the data, hold the required bytes, and come out the same
// stepping backwards as forwards.

#include "engine/RequiredLiteral.h"
#include "engine/SearchPattern.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Up to this many bytes are searched by a regular expression: few enough
// that a pattern that backtracks hard still ends each input quickly.
constexpr size_t kRegexHaystack = 300;
// A backward search of a regular expression scans from the data's start
// while its last start lies within this many bytes of it.
constexpr std::int64_t kExactBackward = 256;

char Lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool SameBytes(std::string_view a, std::string_view b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ignoreCase ? Lower(a[i]) != Lower(b[i]) : a[i] != b[i])
            return false;
    return true;
}

// The starts of every place the bytes are, overlapping or not: for no bytes,
// every start up to the end.
std::vector<std::int64_t> NaiveStarts(std::string_view haystack, std::string_view bytes, bool ignoreCase)
{
    std::vector<std::int64_t> starts;
    for (size_t i = 0; i + bytes.size() <= haystack.size(); ++i)
        if (SameBytes(haystack.substr(i, bytes.size()), bytes, ignoreCase))
            starts.push_back(static_cast<std::int64_t>(i));
    return starts;
}

// The hex pattern's bytes, or nothing when the text is not pairs of digits.
std::optional<std::string> NaiveHex(std::string_view text)
{
    std::string digits;
    for (const char ch : text) {
        if (ch == ' ' || ch == '\t') {
            if (digits.size() % 2 != 0)
                return std::nullopt;
        } else if (std::isxdigit(static_cast<unsigned char>(ch))) {
            digits.push_back(ch);
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

const unsigned char* Data(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::int64_t Len(const std::string& s)
{
    return static_cast<std::int64_t>(s.size());
}

void CheckHitInside(const SearchHit& hit, const std::string& haystack, std::int64_t first, std::int64_t last,
                    bool empty = false)
{
    if (!hit.Found())
        return;
    Check(hit.length >= 1 || empty, "a hit holds a byte");
    Check(hit.offset + hit.length <= Len(haystack), "a hit ends inside the data");
    Check(hit.offset >= std::max<std::int64_t>(first, 0) && hit.offset <= last, "a hit starts in the range asked");
}

// Bytes patterns: every hit is a place of a naive scan, and every place is
// found stepping forwards and backwards, and as the first and last of a range.
void CheckBytes(const CSearchPattern& pattern, const std::string& haystack, std::int64_t first, std::int64_t last)
{
    const bool ignoreCase = pattern.Options().ignoreCase;
    const std::vector<std::int64_t> starts = NaiveStarts(haystack, pattern.Bytes(), ignoreCase);
    const auto n = static_cast<std::int64_t>(pattern.Bytes().size());
    std::vector<std::int64_t> forward;
    std::vector<std::int64_t> backward;
    for (SearchHit hit; (hit = pattern.FindForward(Data(haystack), Len(haystack),
                                                   forward.empty() ? 0 : forward.back() + 1, Len(haystack)))
                            .Found();) {
        CheckHitInside(hit, haystack, 0, Len(haystack), n == 0);
        Check(hit.length == n, "a hit is as long as the bytes");
        Check(forward.empty() || hit.offset > forward.back(), "forward steps go forward");
        forward.push_back(hit.offset);
    }
    for (SearchHit hit; (hit = pattern.FindBackward(Data(haystack), Len(haystack), 0,
                                                    backward.empty() ? Len(haystack) : backward.back() - 1))
                            .Found();) {
        CheckHitInside(hit, haystack, 0, Len(haystack), n == 0);
        Check(hit.length == n, "a hit is as long as the bytes");
        Check(backward.empty() || hit.offset < backward.back(), "backward steps go backward");
        backward.push_back(hit.offset);
    }
    std::reverse(backward.begin(), backward.end());
    Check(forward == starts, "the forward hits are the naive scan's");
    Check(backward == starts, "the backward hits are the naive scan's");
    std::vector<std::int64_t> inRange;
    for (const std::int64_t at : starts)
        if (at >= first && at <= last)
            inRange.push_back(at);
    const SearchHit firstHit = pattern.FindForward(Data(haystack), Len(haystack), first, last);
    const SearchHit lastHit = pattern.FindBackward(Data(haystack), Len(haystack), first, last);
    Check(firstHit.offset == (inRange.empty() ? -1 : inRange.front()), "a range's first hit is the naive one");
    Check(lastHit.offset == (inRange.empty() ? -1 : inRange.back()), "a range's last hit is the naive one");
}

// The hits of one scan from the start, each after the end of the last.
std::vector<SearchHit> ForwardScan(const CSearchPattern& pattern, const std::string& haystack)
{
    std::vector<SearchHit> hits;
    for (SearchHit hit;
         (hit = pattern.FindForward(Data(haystack), Len(haystack),
                                    hits.empty() ? 0 : hits.back().offset + hits.back().length, Len(haystack)))
             .Found();) {
        CheckHitInside(hit, haystack, 0, Len(haystack));
        Check(hits.empty() || hit.offset >= hits.back().offset + hits.back().length, "hits follow each other");
        hits.push_back(hit);
    }
    return hits;
}

std::vector<SearchHit> BackwardScan(const CSearchPattern& pattern, const std::string& haystack)
{
    std::vector<SearchHit> hits;
    for (SearchHit hit; (hit = pattern.FindBackward(Data(haystack), Len(haystack), 0,
                                                    hits.empty() ? Len(haystack) : hits.back().offset - 1))
                            .Found();) {
        CheckHitInside(hit, haystack, 0, Len(haystack));
        hits.push_back(hit);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Whether the hit holds the required bytes and no line feed.
bool HoldsRequired(const std::string& haystack, const SearchHit& hit, const std::string& required, bool ignoreCase)
{
    const std::string_view bytes =
        std::string_view(haystack).substr(static_cast<size_t>(hit.offset), static_cast<size_t>(hit.length));
    return bytes.find('\n') == std::string_view::npos && !NaiveStarts(bytes, required, ignoreCase).empty();
}

void CheckRegex(const std::string& text, CSearchPattern& fast, CSearchPattern& plain, const std::string& haystack,
                std::int64_t first, std::int64_t last)
{
    plain.DropPrefilter();
    const PatternOptions& options = fast.Options();
    const std::optional<std::string> required =
        FindRequiredLiteral(text, {options.kind == PatternOptions::Kind::Literal, options.ignoreCase, options.utf8});
    Check(fast.HasPrefilter() == required.has_value(), "the prefilter is there when required bytes are");
    try {
        const std::vector<SearchHit> hits = ForwardScan(plain, haystack);
        Check(ForwardScan(fast, haystack) == hits, "the prefilter finds the plain scan's hits");
        if (required)
            for (const SearchHit& hit : hits)
                Check(HoldsRequired(haystack, hit, *required, options.ignoreCase),
                      "a hit holds the required bytes on one line");
        if (Len(haystack) <= kExactBackward)
            Check(BackwardScan(fast, haystack) == hits, "backward steps find the forward hits");
        // A range of the fuzzer's own: the same hit with and without the
        // prefilter, inside the range.
        const SearchHit forward = fast.FindForward(Data(haystack), Len(haystack), first, last);
        CheckHitInside(forward, haystack, first, last);
        Check(forward == plain.FindForward(Data(haystack), Len(haystack), first, last),
              "a range's first hit is the same without the prefilter");
        const SearchHit backward = fast.FindBackward(Data(haystack), Len(haystack), first, last);
        CheckHitInside(backward, haystack, first, last);
        Check(backward == plain.FindBackward(Data(haystack), Len(haystack), first, last),
              "a range's last hit is the same without the prefilter");
    } catch (const std::runtime_error& spent) {
        // The matcher's limit ends the search with its reason.
        Check(std::string_view(spent.what()).size() > 0, "a search given up says why");
    }
}

// An ASCII literal without k or s, folded in UTF-8, matches where its bytes
// do in either ASCII case: no other characters fold to those letters.
void CheckFoldedLiteral(const std::string& text, const CSearchPattern& pattern, const std::string& haystack)
{
    const bool plainAscii = std::all_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80 && Lower(ch) != 'k' && Lower(ch) != 's';
    });
    if (!plainAscii)
        return;
    std::vector<std::int64_t> starts;
    for (std::int64_t at = 0; at < Len(haystack); ++at) {
        const SearchHit hit = pattern.FindForward(Data(haystack), Len(haystack), at, at);
        if (hit.Found()) {
            Check(hit.length == Len(text), "a folded ASCII hit is as long as its text");
            starts.push_back(hit.offset);
        }
    }
    Check(starts == NaiveStarts(haystack, text, true), "a folded ASCII literal matches as the naive scan");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    FuzzedDataProvider in(input, size);
    PatternOptions options;
    options.kind =
        in.PickValueInArray({PatternOptions::Kind::Literal, PatternOptions::Kind::Hex, PatternOptions::Kind::Regex});
    options.ignoreCase = in.ConsumeBool();
    options.utf8 = in.ConsumeBool();
    const std::int64_t first = in.ConsumeIntegralInRange<std::int64_t>(-2, 320);
    const std::int64_t last = in.ConsumeIntegralInRange<std::int64_t>(-2, 320);
    const std::string text = in.ConsumeRandomLengthString(64);
    std::string haystack = in.ConsumeRemainingBytesAsString();

    auto compiled = CSearchPattern::Compile(text, options);
    if (const auto* error = std::get_if<PatternError>(&compiled)) {
        Check(!error->reason.empty(), "a pattern that does not compile says why");
        Check(error->offset >= 0 && error->offset <= Len(text), "the error's offset lies in the text");
        Check(options.kind != PatternOptions::Kind::Literal, "a literal always compiles");
        if (options.kind == PatternOptions::Kind::Hex)
            Check(!NaiveHex(text), "hex pairs compile");
        return 0;
    }
    CSearchPattern& pattern = std::get<CSearchPattern>(compiled);
    if (options.kind == PatternOptions::Kind::Hex) {
        const std::optional<std::string> bytes = NaiveHex(text);
        Check(bytes && pattern.Bytes() == *bytes, "a hex pattern is the bytes of its pairs");
    }
    if (pattern.IsBytes()) {
        if (options.kind == PatternOptions::Kind::Literal)
            Check(pattern.Bytes() == text, "a literal is its own bytes");
        CheckBytes(pattern, haystack, first, last);
        return 0;
    }
    Check(options.kind != PatternOptions::Kind::Hex, "hex bytes never need a regular expression");
    haystack.resize(std::min(haystack.size(), kRegexHaystack));
    auto again = CSearchPattern::Compile(text, options);
    Check(std::holds_alternative<CSearchPattern>(again), "the same text compiles again");
    CheckRegex(text, pattern, std::get<CSearchPattern>(again), haystack, first, last);
    if (options.kind == PatternOptions::Kind::Literal)
        CheckFoldedLiteral(text, pattern, haystack);
    return 0;
}

#include "engine/SearchPattern.h"

#include "engine/RegexProgram.h"
#include "engine/RequiredLiteral.h"

#include <algorithm>
#include <cstring>

namespace {

// The spans a backward search of a regular expression scans forwards at once.
constexpr std::int64_t kFirstBackWindow = 256;
constexpr std::int64_t kBackWindow = 1 << 20;

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// How far past its required bytes the end of a line is looked for. A line
// longer than that is searched as without them, from its start on: so each
// hit costs at most this much over the plain search, also on a long line of
// many hits.
constexpr std::int64_t kLineProbe = 16 << 10;

// Folds ASCII letters alone, as PCRE2 does ignoring case with its own tables.
CCaseFold AsciiFold()
{
    std::array<unsigned char, 256> table{};
    for (size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    return CCaseFold::FromTable(table);
}

// Where the line holding `at` starts, no earlier than `from`.
std::int64_t LineStart(const unsigned char* data, std::int64_t from, std::int64_t at)
{
    const void* feed = memrchr(data + from, '\n', static_cast<size_t>(at - from));
    return feed ? static_cast<const unsigned char*>(feed) - data + 1 : from;
}

// The first line feed in [from, to), or -1.
std::int64_t LineFeedIn(const unsigned char* data, std::int64_t from, std::int64_t to)
{
    if (from >= to)
        return -1;
    const void* feed = std::memchr(data + from, '\n', static_cast<size_t>(to - from));
    return feed ? static_cast<const unsigned char*>(feed) - data : -1;
}

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The well-formed UTF-8 sequences by their first byte: how many bytes, and
// the range of the second, which rules out overlong forms, surrogates and
// code points past U+10FFFF. Later bytes are any continuation byte.
struct Utf8Lead {
    unsigned char first, last; // of the first byte
    size_t length;
    unsigned char secondFirst, secondLast;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the well-formed UTF-8 sequence at the start of the text, or
// 0 for none.
size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) < 0x80)
        return 1;
    for (const Utf8Lead& lead : kUtf8Leads) {
        if (byte(0) < lead.first || byte(0) > lead.last)
            continue;
        if (text.size() < lead.length || byte(1) < lead.secondFirst || byte(1) > lead.secondLast)
            return 0;
        for (size_t k = 2; k < lead.length; ++k)
            if ((byte(k) & 0xC0) != 0x80)
                return 0;
        return lead.length;
    }
    return 0;
}

// Whether the bytes are well-formed UTF-8 throughout, as PCRE2 wants the text
// of a UTF-8 pattern.
bool IsUtf8(std::string_view text)
{
    while (!text.empty()) {
        const size_t n = Utf8SequenceLength(text);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

} // namespace

std::string PatternError::Message() const
{
    return "at offset " + std::to_string(offset) + ": " + reason;
}

std::variant<std::string, PatternError> ParseHexBytes(std::string_view text)
{
    std::string bytes;
    int high = -1;
    std::int64_t highAt = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsSpace(text[i])) {
            if (high >= 0)
                return PatternError{highAt, "a lone hex digit: the digits of a byte go in pairs"};
            continue;
        }
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return PatternError{static_cast<std::int64_t>(i), std::string("'") + text[i] + "' is not a hex digit"};
        if (high < 0) {
            high = digit;
            highAt = static_cast<std::int64_t>(i);
        } else {
            bytes.push_back(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return PatternError{highAt, "a lone hex digit: the digits of a byte go in pairs"};
    if (bytes.empty())
        return PatternError{0, "no hex digits: a byte is two of them"};
    return bytes;
}

CSearchPattern::CSearchPattern(PatternOptions options, std::string bytes, std::unique_ptr<CRegexProgram> regex,
                               std::optional<std::string> required)
    : m_options(options), m_bytes(std::move(bytes)), m_searcher(m_bytes, nullptr), m_regex(std::move(regex))
{
    // Bytes ignoring case fold as the C library does in the current locale.
    if (m_options.ignoreCase && !m_regex) {
        const CCaseFold fold = CCaseFold::FromLocale();
        m_searcher = CByteSearcher(m_bytes, &fold);
    }
    if (m_regex && required) {
        m_requiredBytes = std::move(*required);
        const CCaseFold fold = AsciiFold();
        m_required.emplace(m_requiredBytes, m_options.ignoreCase ? &fold : nullptr);
    }
}

CSearchPattern::CSearchPattern(CSearchPattern&&) noexcept = default;
CSearchPattern& CSearchPattern::operator=(CSearchPattern&&) noexcept = default;
CSearchPattern::~CSearchPattern() = default;

std::variant<CSearchPattern, PatternError> CSearchPattern::Compile(std::string_view text, const PatternOptions& options)
{
    using Kind = PatternOptions::Kind;
    if (options.kind == Kind::Hex) {
        auto parsed = ParseHexBytes(text);
        if (auto* error = std::get_if<PatternError>(&parsed))
            return *error;
        PatternOptions exact = options;
        exact.ignoreCase = false;
        return CSearchPattern(exact, std::move(std::get<std::string>(parsed)), nullptr, std::nullopt);
    }
    // A literal goes to PCRE2 only to fold UTF-8 letters; text that is no
    // UTF-8 folds byte by byte, as without utf8.
    const bool literal = options.kind == Kind::Literal;
    if (literal && !(options.ignoreCase && options.utf8 && IsUtf8(text) && !text.empty()))
        return CSearchPattern(options, std::string(text), nullptr, std::nullopt);
    const CRegexProgram::Flags flags{literal, options.ignoreCase, options.utf8};
    auto compiled = CRegexProgram::Compile(text, flags);
    if (auto* error = std::get_if<PatternError>(&compiled))
        return *error;
    return CSearchPattern(options, std::string(text), std::move(std::get<std::unique_ptr<CRegexProgram>>(compiled)),
                          FindRequiredLiteral(text, flags));
}

SearchHit CSearchPattern::FindBytes(const unsigned char* data, std::int64_t length, std::int64_t first,
                                    std::int64_t last, bool forward) const
{
    const auto n = static_cast<std::int64_t>(m_bytes.size());
    last = std::min(last, length - n);
    if (first > last)
        return {};
    const std::int64_t at = forward ? m_searcher.Forward(data, first, last) : m_searcher.Backward(data, first, last);
    return at >= 0 ? SearchHit{at, n} : SearchHit{};
}

SearchHit CSearchPattern::FindForward(const unsigned char* data, std::int64_t length, std::int64_t first,
                                      std::int64_t last) const
{
    first = std::max<std::int64_t>(first, 0);
    if (!m_regex)
        return FindBytes(data, length, first, last, true);
    last = std::min(last, length - 1);
    if (first > last)
        return {};
    // The subject reaches back for the context of the first start and on far
    // enough for a match of the longest length from the last.
    const std::int64_t begin = std::max<std::int64_t>(first - m_regex->LookBehind(), 0);
    const std::int64_t end = last >= length - kMaxMatchLength ? length : last + kMaxMatchLength;
    return m_required ? FindOnRequiredLines(data, length, begin, end, first, last)
                      : FindPlain(data, length, begin, end, first, last);
}

SearchHit CSearchPattern::FindPlain(const unsigned char* data, std::int64_t length, std::int64_t begin,
                                    std::int64_t end, std::int64_t first, std::int64_t last) const
{
    const auto match = m_regex->Find(data + begin, end - begin, first - begin, last - begin, begin == 0, end == length);
    if (!match || begin + match->begin > last)
        return {};
    return {begin + match->begin, match->end - match->begin};
}

// Every match lies within a line and holds the required bytes, so the first
// match from `at` starts on the line of their first place from `at`, or
// later: a match on an earlier line would hold an earlier place. PCRE2 is
// tried from that line's start (or `at`) over the line and its line feed,
// which is all of the data such a match can see ("$" and "\b" look at the
// line feed), with the same start of the subject for what lies before.
// Failing there, the search goes on after the line.
SearchHit CSearchPattern::FindOnRequiredLines(const unsigned char* data, std::int64_t length, std::int64_t begin,
                                              std::int64_t end, std::int64_t first, std::int64_t last) const
{
    const auto n = static_cast<std::int64_t>(m_requiredBytes.size());
    for (std::int64_t at = first; at <= last && at <= end - n;) {
        const std::int64_t found = m_required->Forward(data, at, end - n);
        if (found < 0)
            return {};
        const std::int64_t start = LineStart(data, at, found);
        if (start > last)
            return {};
        const std::int64_t feed = LineFeedIn(data, found + n, std::min(end, found + n + kLineProbe));
        if (feed < 0) // the line is too long to cut: the plain search from its start
            return FindPlain(data, length, begin, end, start, last);
        if (const SearchHit hit = FindPlain(data, length, begin, feed + 1, start, last); hit.Found())
            return hit;
        at = feed + 1;
    }
    return {};
}

SearchHit CSearchPattern::FindBackward(const unsigned char* data, std::int64_t length, std::int64_t first,
                                       std::int64_t last) const
{
    first = std::max<std::int64_t>(first, 0);
    if (!m_regex)
        return FindBytes(data, length, first, last, false);
    last = std::min(last, length - 1);
    // Windows stepping back from the end, growing from small (hits near by
    // cost little) to kBackWindow. Each is scanned forwards hit after hit from
    // as far before it as it is long, so that the scan is in step with the
    // hits by the time it reaches the window.
    std::int64_t window = kFirstBackWindow;
    for (std::int64_t to = last; to >= first; to -= window, window = std::min(window * 2, kBackWindow)) {
        const std::int64_t from = std::max(to - window + 1, first);
        SearchHit found;
        std::int64_t at = std::max<std::int64_t>(from - window, 0);
        for (SearchHit hit; (hit = FindForward(data, length, at, to)).Found(); at = hit.offset + hit.length)
            if (hit.offset >= from)
                found = hit;
        if (found.Found())
            return found;
    }
    return {};
}

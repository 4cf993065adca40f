#pragma once

#include "engine/ByteSearch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// How the text of a search pattern is read.
struct PatternOptions {
    enum class Kind { Literal, Hex, Regex };
    Kind kind = Kind::Literal;
    // Literals and regular expressions: letters match in either case. Hex
    // bytes always match exactly.
    bool ignoreCase = false;
    // Regular expressions match UTF-8 characters, and ignoring case folds
    // UTF-8 letters for literals too. Bytes that are not UTF-8 match nothing
    // but never stop a search.
    bool utf8 = false;
};

// Where a pattern matched: an offset and a length, of at least one byte but
// for the hits of the empty literal.
struct SearchHit {
    std::int64_t offset = -1;
    std::int64_t length = 0;
    [[nodiscard]] bool Found() const { return offset >= 0; }
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// Why a pattern did not compile: the offset in its text and the reason.
struct PatternError {
    std::int64_t offset = 0;
    std::string reason;
    // "at offset N: reason".
    [[nodiscard]] std::string Message() const;
};

class CRegexProgram;

// A search pattern compiled once from its text and options, then searched for
// in bytes. Plain literals and hex bytes go through the vector search of
// ByteSearch.h; regular expressions, and literals that ignore case in UTF-8,
// through PCRE2 and its JIT.
//
// PCRE2 rather than RE2: on a 1 GiB log, both counting every hit with one
// subject, PCRE2's JIT took 0.36x RE2's time for "[a-z]+ing\b" and 0.17x for
// a pattern of ten million hits; RE2 was 0.7x PCRE2's time only for a pattern
// whose first byte is rare ("ERROR [0-9]{4}"). PCRE2 also keeps going over
// bytes that are not UTF-8 (PCRE2_MATCH_INVALID_UTF).
//
// Empty matches are skipped: "a*" finds the runs of a's. An empty literal
// is the one pattern of empty hits: it matches at every start, up to the end
// of the data, so that a step with it moves by one byte. "^" and "$" match at
// the line feeds, as grep's do, and "." matches anything but a line feed; a
// match may still span lines ("a\sb"). Matches are found whole up to
// kMaxMatchLength bytes: a search looks that far past the last start it tests,
// and a longer match may come out cut there.
//
// A regular expression whose every match holds some bytes and stays within
// one line (FindRequiredLiteral) is searched for those bytes first, and tried
// only on the lines that hold them: the hits are those of the plain scan.
//
// A regular expression that backtracks without end ("(a|aa)+$" over a long
// run of a's then a b) makes a search throw std::runtime_error with PCRE2's reason, once
// its match limit is spent. One thread at a time: a search reuses the
// pattern's match buffers.
class CSearchPattern {
public:
    static constexpr std::int64_t kMaxMatchLength = 64 << 10;

    // The compiled pattern, or why its text does not compile.
    [[nodiscard]] static std::variant<CSearchPattern, PatternError> Compile(std::string_view text,
                                                                            const PatternOptions& options);
    CSearchPattern(CSearchPattern&&) noexcept;
    CSearchPattern& operator=(CSearchPattern&&) noexcept;
    ~CSearchPattern();

    [[nodiscard]] const PatternOptions& Options() const { return m_options; }
    // Whether hits are the bytes of the pattern itself (no regular expression
    // at work): such hits all have the pattern's length and may overlap.
    [[nodiscard]] bool IsBytes() const { return !m_regex; }
    // The bytes such hits are (the text of other patterns).
    [[nodiscard]] const std::string& Bytes() const { return m_bytes; }

    // data[0, length) is all the bytes there are: a regular expression looks
    // before the first start and after the last for its context ("\b", "^",
    // lookbehind), though never more than kMaxMatchLength past the last start.

    // The first hit that starts in [first, last] and ends by length.
    [[nodiscard]] SearchHit FindForward(const unsigned char* data, std::int64_t length, std::int64_t first,
                                        std::int64_t last) const;
    // The last hit that starts in [first, last] and ends by length. For a
    // regular expression the hits are those of a forward scan (one after the
    // end of the other, as FindForward steps) begun some way before: 256
    // bytes for a hit within 128 bytes, growing to 1 MiB for hits farther
    // off. Matches that overlap each other in a chain longer than that may
    // come out otherwise than a scan from 0 would give them.
    [[nodiscard]] SearchHit FindBackward(const unsigned char* data, std::int64_t length, std::int64_t first,
                                         std::int64_t last) const;

    // Whether a regular expression is searched by its required bytes first.
    [[nodiscard]] bool HasPrefilter() const { return static_cast<bool>(m_required); }
    // Searches the plain way from now on: what tests check the prefilter by.
    void DropPrefilter() { m_required.reset(); }

private:
    CSearchPattern(PatternOptions options, std::string bytes, std::unique_ptr<CRegexProgram> regex,
                   std::optional<std::string> required);
    // The regular expression's first hit from `first` in data[begin, end)
    // that starts by `last`, as one PCRE2 search over it all finds it.
    [[nodiscard]] SearchHit FindPlain(const unsigned char* data, std::int64_t length, std::int64_t begin,
                                      std::int64_t end, std::int64_t first, std::int64_t last) const;
    // The same hit, found on the lines that hold the required bytes.
    [[nodiscard]] SearchHit FindOnRequiredLines(const unsigned char* data, std::int64_t length, std::int64_t begin,
                                                std::int64_t end, std::int64_t first, std::int64_t last) const;
    // The first (or last) start in [first, last] of the pattern's own bytes.
    [[nodiscard]] SearchHit FindBytes(const unsigned char* data, std::int64_t length, std::int64_t first,
                                      std::int64_t last, bool forward) const;

    PatternOptions m_options;
    std::string m_bytes;      // the bytes to find when no regular expression is at work
    CByteSearcher m_searcher; // of m_bytes
    std::unique_ptr<CRegexProgram> m_regex;
    std::string m_requiredBytes;             // that every match of m_regex holds
    std::optional<CByteSearcher> m_required; // of m_requiredBytes, folded in ASCII when ignoring case
};

// The bytes of hex digits in pairs ("de ad be ef", spaces optional), or why
// they are not: no digits, an odd count of them, or a character that is no
// digit.
[[nodiscard]] std::variant<std::string, PatternError> ParseHexBytes(std::string_view text);

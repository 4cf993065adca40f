#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

struct PatternError;

// One PCRE2 pattern compiled with its JIT, and the buffers its matches use.
// Multiline: "^" and "$" match at line feeds. Matches are never empty.
class CRegexProgram {
public:
    struct Flags {
        bool literal = false; // the text is the characters to find, no syntax
        bool ignoreCase = false;
        bool utf8 = false; // UTF-8 characters, bytes that are none matching nothing
    };
    [[nodiscard]] static std::variant<std::unique_ptr<CRegexProgram>, PatternError> Compile(std::string_view text,
                                                                                            const Flags& flags);
    CRegexProgram(const CRegexProgram&) = delete;
    CRegexProgram& operator=(const CRegexProgram&) = delete;
    ~CRegexProgram();

    // How many bytes before a start a match may look at: its lookbehind, and
    // the character before it that "\b" and "^" test.
    [[nodiscard]] std::int64_t LookBehind() const { return m_lookBehind; }

    struct Match {
        std::int64_t begin;
        std::int64_t end;
    };
    // The first match starting in [start, lastStart] in subject[0, length).
    // atBegin and atEnd say whether the subject's ends are the data's: a
    // subject cut from longer data has no line start or end there. Throws
    // std::runtime_error when PCRE2 gives up (its match or stack limit).
    [[nodiscard]] std::optional<Match> Find(const unsigned char* subject, std::int64_t length, std::int64_t start,
                                            std::int64_t lastStart, bool atBegin, bool atEnd) const;

private:
    CRegexProgram() = default;

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::int64_t m_lookBehind = 0;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

// How bytes fold to lower case for a search that ignores case: the C
// library's tolower in the locale current when the table is made.
class CCaseFold {
public:
    [[nodiscard]] static CCaseFold FromLocale();
    // A table that folds as given; the rest of the bytes stay as they are.
    [[nodiscard]] static CCaseFold FromTable(const std::array<unsigned char, 256>& table);

    [[nodiscard]] unsigned char operator()(unsigned char byte) const { return m_table[byte]; }

private:
    std::array<unsigned char, 256> m_table{};
};

// Searches for a pattern among the candidate start positions of a range, which
// must leave room for the whole pattern (last + pattern size <= length). With
// a fold, bytes match when they fold alike. An empty pattern matches at once.

// The first candidate in [first, last] where the pattern matches, or -1.
[[nodiscard]] std::int64_t SearchForward(const unsigned char* data, std::int64_t first, std::int64_t last,
                                         std::string_view pattern, const CCaseFold* fold);
// The last candidate in [first, last] where the pattern matches, or -1.
[[nodiscard]] std::int64_t SearchBackward(const unsigned char* data, std::int64_t first, std::int64_t last,
                                          std::string_view pattern, const CCaseFold* fold);

// The same searches for one pattern, made ready once for many of them: the
// pattern folded, its end bytes found. The fold is copied.
class CByteSearcher {
public:
    CByteSearcher(std::string_view pattern, const CCaseFold* fold);
    CByteSearcher(CByteSearcher&&) noexcept;
    CByteSearcher& operator=(CByteSearcher&&) noexcept;
    ~CByteSearcher();

    [[nodiscard]] std::int64_t Forward(const unsigned char* data, std::int64_t first, std::int64_t last) const;
    [[nodiscard]] std::int64_t Backward(const unsigned char* data, std::int64_t first, std::int64_t last) const;

private:
    struct State;
    std::unique_ptr<State> m_state; // none for the empty pattern
};

#pragma once

#include "engine/SearchPattern.h"

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

// A line that holds a hit: where it starts, its 1-based number and its
// first hit.
struct MatchingLine {
    std::int64_t lineStart = 0;
    std::int64_t lineNumber = 1;
    std::int64_t hitOffset = 0;
    std::int64_t hitLength = 0;
    friend bool operator==(const MatchingLine&, const MatchingLine&) = default;
};

// Every line of some bytes that holds a hit of a pattern, found from the
// start forwards in steps of bounded work, so that a caller can show the
// lines as they come. A line is what ends at a line feed (or at the end of
// the bytes), whatever the mode of the window.
//
// The bytes are passed to every step and never kept: between steps they may
// be replaced by a longer copy of themselves (see Grown).
//
// After a line's first hit the scan goes on at the next line's start, or at
// the hit's end when the hit spans lines, so each line is listed once, by
// the line where its hit starts. Line numbers are counted on from one hit to
// the next with a line-feed count, never from the start again.
class CMatchingLines {
public:
    // The scan of the pattern's text with the options, or why the text does
    // not compile.
    [[nodiscard]] static std::variant<CMatchingLines, PatternError> Compile(std::string_view text,
                                                                            const PatternOptions& options);
    explicit CMatchingLines(CSearchPattern pattern);
    CMatchingLines(CMatchingLines&&) noexcept = default;
    CMatchingLines& operator=(CMatchingLines&&) noexcept = default;

    // Scans on over at most `budget` candidate starts of data[0, length);
    // whether the scan has reached the end. A regular expression too hard to
    // match throws std::runtime_error (see CSearchPattern); the scan then
    // stays where it was.
    bool Step(const unsigned char* data, std::int64_t length, std::int64_t budget);
    [[nodiscard]] bool Done(std::int64_t length) const { return m_next >= length; }

    // The bytes grew past oldLength, the bytes before it unchanged: the line
    // that held the old end is looked at again (a hit there may now go on, or
    // "$" no longer match at the end), and its entries are dropped.
    void Grown(const unsigned char* data, std::int64_t oldLength);

    [[nodiscard]] const std::vector<MatchingLine>& Lines() const { return m_lines; }
    // The first candidate start not scanned yet.
    [[nodiscard]] std::int64_t ScannedTo() const { return m_next; }

private:
    // Counts the lines from the counted position to `offset`.
    void CountTo(const unsigned char* data, std::int64_t offset);

    CSearchPattern m_pattern;
    std::vector<MatchingLine> m_lines;
    std::int64_t m_next = 0;      // the next candidate start
    std::int64_t m_counted = 0;   // lines are counted up to here
    std::int64_t m_line = 1;      // the number of the line that holds m_counted
    std::int64_t m_lineStart = 0; // and its start
};

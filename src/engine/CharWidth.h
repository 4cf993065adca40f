#pragma once

#include <cstddef>
#include <cstdint>

// How UTF-8 text takes the cells of the screen grid.
namespace CharWidth {

// A range of code points whose width is not one cell; -1 for those that are
// no printable character (controls, unassigned, surrogates).
struct WidthRange {
    char32_t first;
    char32_t last;
    std::int8_t cells;
};
extern const WidthRange kRanges[];
extern const std::size_t kRangeCount;

// The cells a code point takes: 1 for most, 2 for wide ones (East Asian,
// emoji), 0 for combining marks, drawn over the cell before them, and -1 for
// what is no printable character.
[[nodiscard]] int Cells(char32_t cp);

// What starts at some bytes.
struct Char {
    char32_t cp = 0;
    int length = 0; // 0: no printable character starts here
    int cells = 0;
    bool cut = false; // the bytes end inside what would be a well-formed sequence
};

// The well-formed UTF-8 sequence of a printable code point at p, n bytes on:
// its code point, length and cells. Control bytes, malformed, overlong and
// surrogate sequences, and sequences cut by the end of the bytes give length 0.
[[nodiscard]] Char Decode(const unsigned char* p, std::int64_t n);

} // namespace CharWidth

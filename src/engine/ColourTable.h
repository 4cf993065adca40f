#pragma once

#include "platform/Geometry.h"

#include <array>

// The background colours of the display: 14 pairs, each with a colour entry
// (set 0) and a grey entry for printing without colour (set 1).
class ColourTable {
public:
    static constexpr int kPairs = 14;

    // Entry `set` of pair `pair`; pairs outside the table give the last pair.
    [[nodiscard]] static Colour Entry(int pair, int set);
    [[nodiscard]] static const std::array<Colour, 2 * kPairs>& Values();
};

// The pairs by what they are used for.
namespace ColourPair {
constexpr int White = 2;
constexpr int Header = 3;         // light yellow: header row, offsets, line numbers, separator
constexpr int Gutter = 4;         // grey: gutter column and rows past the end
constexpr int CharBlock = 5;      // light green: even 256-byte blocks, character column
constexpr int HexBlock = 6;       // light red: even 256-byte blocks, hex column
constexpr int Bookmark = 7;       // light blue: bookmarked offsets, even lines in Text mode
constexpr int WrapLine = 8;       // light cyan: even lines in Wrap mode
constexpr int FirstHighlight = 9; // red search hit, then green selection, blue, cyan
constexpr int OtherHit = 13;      // amber: every other hit of the pattern on view
} // namespace ColourPair

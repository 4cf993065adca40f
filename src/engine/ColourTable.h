#pragma once

#include "platform/Geometry.h"

#include <array>

// Which entries the display takes: the light table's colours (the screen and
// a page printed in colour), its greys (a page printed without colour), or the
// dark table (the screen with Dark Colours on).
namespace ColourSet {
constexpr int InColour = 0;
constexpr int Grey = 1;
constexpr int Dark = 2;
} // namespace ColourSet

// The background colours of the display: 14 pairs, each with a colour entry
// (set 0) and a grey entry for printing without colour (set 1); and a dark
// table with one entry per pair for the same roles, on which text is drawn in
// a light colour.
class ColourTable {
public:
    static constexpr int kPairs = 14;
    // Text on the light table's entries, and on the dark table's.
    static constexpr Colour kLightTableText = 0x000000;
    static constexpr Colour kDarkTableText = 0xE8E8E8;
    // The window around the rows with the dark table on.
    static constexpr Colour kDarkWindow = 0x141414;

    // Entry `set` (a ColourSet) of pair `pair`; pairs outside the table give
    // the last pair, sets other than Dark the light table's entry of their
    // parity.
    [[nodiscard]] static Colour Entry(int pair, int set);
    // The colour text is drawn in on the entries of the set.
    [[nodiscard]] static Colour TextColour(int set);
    [[nodiscard]] static const std::array<Colour, 2 * kPairs>& Values();
    [[nodiscard]] static const std::array<Colour, kPairs>& DarkValues();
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

#include "engine/ColourTable.h"

#include <cstddef>

namespace {

constexpr std::array<Colour, 2 * ColourTable::kPairs> kValues = {
    0xFFFFFFFF, 0xFFFFFFFF, // 0 unused
    0x000000,   0x000000,   // 1 unused
    0xFFFFFF,   0xFFFFFF,   // 2 white
    0xC0FFFF,   0xE5E5E5,   // 3 light yellow
    0xC0C0C0,   0xFFFFFF,   // 4 grey
    0xC0FFC0,   0xFFFFFF,   // 5 light green
    0xC0C0FF,   0xFFFFFF,   // 6 light red
    0xFFC0C0,   0xFFFFFF,   // 7 light blue
    0xFFFFC0,   0xFFFFFF,   // 8 light cyan
    0x0000FF,   0xCCCCCC,   // 9 red
    0x00FF00,   0xD8D8D8,   // 10 green
    0xFF0000,   0xE5E5E5,   // 11 blue
    0xFFFF00,   0xF2F2F2,   // 12 cyan
    0x40C8FF,   0xE0E0E0,   // 13 amber
};

// The same roles, dark enough that the light text keeps a contrast ratio of
// at least 4.5:1 on every entry, the highlights' included. The unused pairs
// get the base colour, so that nothing can come out light. As 0x00BBGGRR.
constexpr std::array<Colour, ColourTable::kPairs> kDarkValues = {
    0x1E1E1E, // 0 unused
    0x1E1E1E, // 1 unused
    0x1E1E1E, // 2 near black
    0x1E363C, // 3 dark olive
    0x383838, // 4 dark grey
    0x22361C, // 5 dark green
    0x26223E, // 6 dark red
    0x523022, // 7 dark blue
    0x3C381A, // 8 dark teal
    0x2020A8, // 9 red
    0x30701E, // 10 green
    0xB04828, // 11 blue
    0x6C6C10, // 12 cyan
    0x005880, // 13 amber
};

int ClampedPair(int pair)
{
    if (pair < 0)
        return 0;
    return pair < ColourTable::kPairs ? pair : ColourTable::kPairs - 1;
}

} // namespace

Colour ColourTable::Entry(int pair, int set)
{
    pair = ClampedPair(pair);
    if (set == ColourSet::Dark)
        return kDarkValues[static_cast<std::size_t>(pair)];
    return kValues[static_cast<std::size_t>(2 * pair + (set & 1))];
}

Colour ColourTable::TextColour(int set)
{
    return set == ColourSet::Dark ? kDarkTableText : kLightTableText;
}

const std::array<Colour, 2 * ColourTable::kPairs>& ColourTable::Values()
{
    return kValues;
}

const std::array<Colour, ColourTable::kPairs>& ColourTable::DarkValues()
{
    return kDarkValues;
}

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

} // namespace

Colour ColourTable::Entry(int pair, int set)
{
    if (pair < 0)
        pair = 0;
    if (pair >= kPairs)
        pair = kPairs - 1;
    return kValues[static_cast<std::size_t>(2 * pair + (set & 1))];
}

const std::array<Colour, 2 * ColourTable::kPairs>& ColourTable::Values()
{
    return kValues;
}

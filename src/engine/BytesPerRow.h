#pragma once

#include <array>
#include <optional>

// The bytes per row a window may fix in Raw and Hex mode; kFit makes the rows
// as wide as the window has room for.
namespace BytesPerRow {

constexpr int kFit = 0;
constexpr std::array<int, 3> kFixed = {8, 16, 32};

// Whether the figure is kFit or one of kFixed.
[[nodiscard]] constexpr bool IsValid(int bytesPerRow)
{
    if (bytesPerRow == kFit)
        return true;
    for (const int fixed : kFixed)
        if (fixed == bytesPerRow)
            return true;
    return false;
}

// The bytes a Hex row groups between extra blanks: 4 in rows of 8 and 16, 8
// in rows of 32; rows fitted to the window are not grouped (0).
[[nodiscard]] constexpr int HexGroup(int bytesPerRow)
{
    return bytesPerRow == kFit ? 0 : bytesPerRow >= 32 ? 8 : 4;
}

} // namespace BytesPerRow

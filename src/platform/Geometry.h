/*
 * Header-only value types: rectangles intersect into new ones, and colours are packed and unpacked
 * by byte shifts.
 */
#pragma once

#include <cstdint>

// Device-independent geometry and colour values shared by the engine and the
// platform layer.

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Right and bottom are exclusive, so equal edges already mean empty.
    [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] Rect Intersect(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

inline Rect Rect::Intersect(const Rect& other) const
{
    Rect r{left > other.left ? left : other.left, top > other.top ? top : other.top,
           right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom};
    // Rectangles that don't overlap give crossed edges, such as left 20 and right 10; returning
    // zeros makes all empty results compare equal.
    return r.IsEmpty() ? Rect{} : r;
}

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// A colour as 0x00BBGGRR: red in the lowest byte.
using Colour = std::uint32_t;

constexpr Colour MakeColour(int red, int green, int blue)
{
    // Masking wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
    return static_cast<Colour>(red & 0xFF) | (static_cast<Colour>(green & 0xFF) << 8) |
           (static_cast<Colour>(blue & 0xFF) << 16);
}
constexpr int RedOf(Colour c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Colour c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c)
{
    // The mask drops the top byte, which MakeColour leaves zero.
    return static_cast<int>((c >> 16) & 0xFF);
}

#pragma once

#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>

// Relative luminance and contrast ratio as WCAG 2 defines them, worked out
// here from a colour's channels rather than taken from the code under test.
namespace Contrast {

inline constexpr double kLeast = 4.5;

inline double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(Colour colour)
{
    return 0.2126 * Linear(RedOf(colour)) + 0.7152 * Linear(GreenOf(colour)) + 0.0722 * Linear(BlueOf(colour));
}

inline double Ratio(Colour a, Colour b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace Contrast

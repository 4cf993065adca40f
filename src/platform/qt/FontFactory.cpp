/*
 * Builds a fixed-pitch font sized in pixels.
 */
#include "platform/qt/FontFactory.h"

#include <algorithm>

QFont MakePointFont(const QString& face, int tenthsOfPoint, int dpiY)
{
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setKerning(false);
    // Adding 360, half the divisor, rounds to nearest: 100 tenths at 96 dpi give 9960 / 720 = 13.
    const int pixels = (std::max(tenthsOfPoint, 1) * std::max(dpiY, 1) + 360) / 720;
    font.setPixelSize(std::max(pixels, 1));
    return font;
}

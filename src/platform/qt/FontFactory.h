#pragma once

#include <QFont>
#include <QString>

// A font from a face name and a size in tenths of a point, for a device of the
// given vertical resolution: the em height is size x dpi / 720 pixels. A face
// the system lacks is replaced through fontconfig's matching, preferring a
// fixed-pitch one.
[[nodiscard]] QFont MakePointFont(const QString& face, int tenthsOfPoint, int dpiY);

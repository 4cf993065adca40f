#pragma once

#include <QString>

#include <cstdint>

// A count for the status bar, its digits grouped in threes as the locale
// groups them ("1,204"), also in the C locale, which would not.
[[nodiscard]] QString CountText(std::int64_t n);

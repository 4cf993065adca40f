#pragma once

#include <cstdint>
#include <string>

// A file time as the abbreviated weekday, a blank, and the date and time in
// the representation of the current locale ("%a %c" in local time). Where
// the locale's date and time begin with the weekday already, it is not
// written twice.
[[nodiscard]] std::string FormatFileTime(std::int64_t seconds);

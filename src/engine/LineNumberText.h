#pragma once

#include <cstdint>
#include <string_view>

// The line or row number a user typed in the Goto dialog, read as the C
// library's strtoll reads it in base 0, though in no locale but the C one:
// blanks first, a sign, then "0x"/"0X" and hexadecimal digits, a leading 0
// and octal digits, or decimal digits, up to the first character that is no
// digit. No digits read as 0; a number beyond the 64-bit range reads as the
// nearest end of it.
[[nodiscard]] std::int64_t ParseLineNumber(std::string_view text);

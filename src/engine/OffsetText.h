#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

// Why a typed offset leads to no byte of the data.
enum class OffsetError {
    Empty,       // nothing but blanks
    NotANumber,  // anything but digits after the sign and base prefix
    TooLarge,    // beyond the 64-bit range, as typed or once added to the top
    BeforeStart, // a relative step back past the first byte
    PastEnd,     // at or after the end of the data
};

// The byte offset a user typed: decimal digits, "0x"/"0X" and hexadecimal
// digits, or either after '+' or '-' for a step from the top row's first
// byte. Blanks around the text are ignored; a blank inside it is not. The
// result always names a byte of data `length` bytes long.
[[nodiscard]] std::variant<std::int64_t, OffsetError> ParseOffset(std::string_view text, std::int64_t top,
                                                                  std::int64_t length);

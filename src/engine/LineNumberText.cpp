#include "engine/LineNumberText.h"

#include <limits>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

int DigitValue(char ch, int base)
{
    int value = base;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'z')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'Z')
        value = ch - 'A' + 10;
    return value < base ? value : -1;
}

// The base the digits are in, with its prefix taken off: "0x" only when a
// hex digit follows, as strtoll reads "0x" alone as the 0 before an x.
int BaseOf(std::string_view& digits)
{
    if (digits.size() >= 3 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
        DigitValue(digits[2], 16) >= 0) {
        digits.remove_prefix(2);
        return 16;
    }
    return !digits.empty() && digits[0] == '0' ? 8 : 10;
}

} // namespace

std::int64_t ParseLineNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return 0;
    text.remove_prefix(first);
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);
    const int base = BaseOf(text);
    // The magnitude in 64 unsigned bits, which hold -INT64_MIN; past that it
    // stays at the bound.
    constexpr std::uint64_t kBound = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (const char ch : text) {
        const int digit = DigitValue(ch, base);
        if (digit < 0)
            break;
        if (magnitude > (kBound - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            magnitude = kBound + 1;
        else
            magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (negative)
        return magnitude >= kBound ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return magnitude >= kBound ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
}

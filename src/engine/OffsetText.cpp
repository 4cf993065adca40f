#include "engine/OffsetText.h"

#include <limits>
#include <optional>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int DigitValue(char ch, int base)
{
    int value = base;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    return value < base ? value : -1;
}

// The unsigned number of the digits, in base 16 after a 0x prefix; an error
// for no digits, a character that is not one, or a value past int64.
std::variant<std::int64_t, OffsetError> Magnitude(std::string_view digits)
{
    int base = 10;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty())
        return OffsetError::NotANumber;
    std::int64_t value = 0;
    bool tooLarge = false;
    for (const char ch : digits) {
        const int digit = DigitValue(ch, base);
        if (digit < 0)
            return OffsetError::NotANumber;
        // Junk after a long run of digits is still junk: read on to the end.
        if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, digit, &value))
            tooLarge = true;
    }
    if (tooLarge)
        return OffsetError::TooLarge;
    return value;
}

} // namespace

std::variant<std::int64_t, OffsetError> ParseOffset(std::string_view text, std::int64_t top, std::int64_t length)
{
    text = Trimmed(text);
    if (text.empty())
        return OffsetError::Empty;
    const char sign = text.front() == '+' || text.front() == '-' ? text.front() : 0;
    if (sign)
        text.remove_prefix(1);
    const auto magnitude = Magnitude(text);
    if (const auto* error = std::get_if<OffsetError>(&magnitude)) {
        // However far back, a step too large for the range goes before the start.
        return *error == OffsetError::TooLarge && sign == '-' ? OffsetError::BeforeStart : *error;
    }
    const std::int64_t n = std::get<std::int64_t>(magnitude);
    std::int64_t offset = n;
    if (sign == '+' && __builtin_add_overflow(top, n, &offset))
        return OffsetError::TooLarge;
    if (sign == '-' && __builtin_sub_overflow(top, n, &offset))
        return OffsetError::BeforeStart;
    if (offset < 0)
        return OffsetError::BeforeStart;
    if (offset >= length)
        return OffsetError::PastEnd;
    return offset;
}

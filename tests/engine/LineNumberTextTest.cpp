#include "engine/LineNumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Each text as the Goto dialog reads it, and as the C library's strtoll does
// in base 0 (the tests run in the C locale).
TEST(ParseLineNumber, ReadsAsStrtollInBaseZero)
{
    const struct {
        std::string text;
        std::int64_t number;
    } cases[] = {
        // Decimal, hexadecimal after 0x, octal after a leading 0.
        {"0", 0},
        {"42", 42},
        {"0x10", 16},
        {"0X1f", 31},
        {"0xAbC", 0xabc},
        {"010", 8},
        {"0777", 511},
        {"08", 0},
        {"019", 1},
        // "0x" without a hex digit is the 0 before an x.
        {"0x", 0},
        {"0xg", 0},
        {"-0x", 0},
        {"0x 1", 0},
        // Signs, once, right before the digits.
        {"+5", 5},
        {"-7", -7},
        {"-0x10", -16},
        {"-010", -8},
        {"+-5", 0},
        {"--5", 0},
        {"- 5", 0},
        {"+", 0},
        {"-", 0},
        // Blanks before are skipped; anything after the digits ends them.
        {" 12abc", 12},
        {"\t\n\v\f\r 3", 3},
        {"12 34", 12},
        {"1.5", 1},
        {"1e3", 1},
        {"3\n", 3},
        {std::string("5\0"
                     "7",
                     3),
         5},
        {std::string("\0"
                     "7",
                     2),
         0},
        {"\xc2\xb3", 0}, // a superscript three is no digit
        {"\xa0"
         "1",
         0}, // nor is a no-break space a blank
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        // The 64-bit range and past it, in every base.
        {"99999999999", 99999999999},
        {"-99999999999", -99999999999},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"-9223372036854775807", -kMax},
        {"-9223372036854775808", kMin},
        {"-9223372036854775809", kMin},
        {"99999999999999999999", kMax},
        {"-99999999999999999999", kMin},
        {"0x7fffffffffffffff", kMax},
        {"0x8000000000000000", kMax},
        {"-0x8000000000000000", kMin},
        {"0xffffffffffffffffffff", kMax},
        {"0777777777777777777777", kMax},
        {"01000000000000000000000", kMax},
        {"-01000000000000000000000", kMin},
        {"0000000000000000000000000042", 34},
        {"99999999999999999999999999x", kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseLineNumber(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(ParseLineNumber(c.text), std::int64_t{std::strtoll(c.text.c_str(), nullptr, 0)})
            << '"' << c.text << "\" beside strtoll";
    }
}

} // namespace

/*
 * Checks the reading of typed offsets and the writing of bytes as hex text. ParseOffset is run
 * over a table of texts, each with a top and a data length, and its result, an offset or an error,
 * is compared as text through Describe. ToHexText is held against fixed strings and then against
 * snprintf for each of the 256 byte values.
 */
#include "engine/HexText.h"
#include "engine/OffsetText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <variant>

namespace {

using Parsed = std::variant<std::int64_t, OffsetError>;

// The leading word keeps the two kinds apart: offset 2 and the error with the value 2 would
// otherwise look alike. Errors show as their enumerator's number.
std::string Describe(const Parsed& parsed)
{
    if (const auto* offset = std::get_if<std::int64_t>(&parsed))
        return "offset " + std::to_string(*offset);
    return "error " + std::to_string(static_cast<int>(std::get<OffsetError>(parsed)));
}

TEST(ParseOffset, ReadsDecimalHexAndStepsFromTheTop)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* text;
        // The offset that signed texts count from. A good result lies from 0 to length - 1, so
        // with length 10 the text "9" is accepted and "10" is PastEnd.
        std::int64_t top;
        std::int64_t length;
        Parsed expected;
    };
    // Several rows fix which error wins when more than one could apply. Junk beats size:
    // twenty-three nines and an "x" are NotANumber. A step up whose sum leaves 64 bits, such as 1
    // plus the maximum, is TooLarge and not PastEnd. A step down too big for 64 bits is still
    // BeforeStart, as it would pass byte 0 from whatever top.
    const Case cases[] = {
        // Decimal, leading zeros and all: never octal.
        {"0", 0, 10, std::int64_t{0}},
        {"9", 0, 10, std::int64_t{9}},
        {"010", 0, 100, std::int64_t{10}},
        {"10", 0, 10, OffsetError::PastEnd},
        {"1234567", 0, 1234568, std::int64_t{1234567}},
        // Hexadecimal after 0x or 0X, digits of either case.
        {"0x1f", 0, 100, std::int64_t{31}},
        {"0X1F", 0, 100, std::int64_t{31}},
        {"0xAbC", 0, 4096, std::int64_t{0xabc}},
        {"0x", 0, 100, OffsetError::NotANumber},
        {"0x1g", 0, 100, OffsetError::NotANumber},
        {"x10", 0, 100, OffsetError::NotANumber},
        {"1f", 0, 100, OffsetError::NotANumber},
        // Relative to the top, decimal or hex.
        {"+5", 100, 200, std::int64_t{105}},
        {"-5", 100, 200, std::int64_t{95}},
        {"+0x10", 100, 200, std::int64_t{116}},
        {"-0x10", 100, 200, std::int64_t{84}},
        {"+0", 7, 8, std::int64_t{7}},
        {"-100", 100, 200, std::int64_t{0}},
        {"-101", 100, 200, OffsetError::BeforeStart},
        {"+100", 100, 200, OffsetError::PastEnd},
        {"+", 100, 200, OffsetError::NotANumber},
        {"-", 100, 200, OffsetError::NotANumber},
        {"+-5", 100, 200, OffsetError::NotANumber},
        {"--5", 100, 200, OffsetError::NotANumber},
        // Blanks around are no part of it; inside, they are junk.
        {"  42\t", 0, 100, std::int64_t{42}},
        {" \t-2 ", 10, 100, std::int64_t{8}},
        {"4 2", 0, 100, OffsetError::NotANumber},
        {"- 2", 10, 100, OffsetError::NotANumber},
        {"", 0, 100, OffsetError::Empty},
        {"   \t ", 0, 100, OffsetError::Empty},
        // Junk.
        {"abc", 0, 100, OffsetError::NotANumber},
        {"12abc", 0, 100, OffsetError::NotANumber},
        {"1.5", 0, 100, OffsetError::NotANumber},
        {"1e3", 0, 10000, OffsetError::NotANumber},
        {"1,000", 0, 10000, OffsetError::NotANumber},
        {"\xc2\xb3", 0, 100, OffsetError::NotANumber}, // a superscript three is no digit
        // The 64-bit range, as typed and once added to the top.
        {"9223372036854775807", 0, kMax, OffsetError::PastEnd},
        {"9223372036854775806", 0, kMax, std::int64_t{kMax - 1}},
        {"9223372036854775808", 0, kMax, OffsetError::TooLarge},
        {"99999999999999999999999", 0, kMax, OffsetError::TooLarge},
        {"0x7fffffffffffffff", 0, kMax, OffsetError::PastEnd},
        {"0x8000000000000000", 0, kMax, OffsetError::TooLarge},
        {"99999999999999999999999x", 0, kMax, OffsetError::NotANumber},
        {"+9223372036854775807", 1, kMax, OffsetError::TooLarge},
        {"-9223372036854775807", 0, kMax, OffsetError::BeforeStart},
        {"-99999999999999999999", 5, kMax, OffsetError::BeforeStart},
        // No byte at all in empty data.
        {"0", 0, 0, OffsetError::PastEnd},
        {"+0", 0, 0, OffsetError::PastEnd},
    };
    // EXPECT_EQ lets the loop go on after a failure, so one run shows every row that is wrong,
    // each with its inputs.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseOffset(c.text, c.top, c.length)), Describe(c.expected))
            << '"' << c.text << "\" top " << c.top << " length " << c.length;
}

TEST(ToHexText, WritesLowerCasePairsWithOneBlankBetween)
{
    // The row with the zero byte gives its length, 4, because a std::string built from a bare
    // literal would end at that zero and come out empty.
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"A", "41"},
        {"AB\r\n", "41 42 0d 0a"},
        {std::string("\0\xff\x7f\x80", 4), "00 ff 7f 80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHexText(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.text) << c.text;
    }
    // Every byte value, against the C library's formatting.
    unsigned char all[256];
    std::string expected;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        all[b] = static_cast<unsigned char>(b);
        // Two digits and the closing zero need three chars, and b stays below 256, so the text is
        // never cut.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x", b);
        // The blank goes before each pair but the first, so none trails: 256 pairs and 255 blanks
        // make 767 characters.
        expected += (b ? " " : "") + std::string(pair);
    }
    EXPECT_EQ(ToHexText(all, sizeof all), expected);
}

} // namespace

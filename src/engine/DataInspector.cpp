/*
 * Reads the bytes at one place as integers, floats, a UTF-8 character and bits, and gives each
 * reading as a row of text. Rows goes through the two tables in order and checks the length before
 * it calls a formatter, so the helpers index the bytes without checks of their own. Only the UTF-8
 * reading checks further, since its length depends on the first byte. Malformed input becomes a
 * text that says what is wrong, not an error.
 */
#include "engine/DataInspector.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <unicode/uchar.h>

namespace {

using Bytes = std::span<const unsigned char>;

struct IntegerKind {
    const char* name;
    std::size_t width;
    bool isSigned;
    bool bigEndian;
};

// The order here is the order of the rows. Each width must be 1, 2, 4 or 8, the sizes that Signed
// and the 64-bit value in Assemble can handle.
constexpr IntegerKind kIntegers[] = {
    {"Int8", 1, true, false},       {"UInt8", 1, false, false},     {"Int16 LE", 2, true, false},
    {"Int16 BE", 2, true, true},    {"UInt16 LE", 2, false, false}, {"UInt16 BE", 2, false, true},
    {"Int32 LE", 4, true, false},   {"Int32 BE", 4, true, true},    {"UInt32 LE", 4, false, false},
    {"UInt32 BE", 4, false, true},  {"Int64 LE", 8, true, false},   {"Int64 BE", 8, true, true},
    {"UInt64 LE", 8, false, false}, {"UInt64 BE", 8, false, true},
};

struct FloatKind {
    const char* name;
    std::size_t width;
    bool bigEndian;
};

constexpr FloatKind kFloats[] = {
    {"Float32 LE", 4, false},
    {"Float32 BE", 4, true},
    {"Float64 LE", 8, false},
    {"Float64 BE", 8, true},
};

// The first `width` bytes as an unsigned number in the given byte order.
std::uint64_t Assemble(Bytes bytes, std::size_t width, bool bigEndian)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // Takes the most significant byte first in either order: 34 12 gives 0x1234 as little
        // endian and 0x3412 as big endian. The caller must have made sure that width bytes are
        // there.
        const std::size_t at = bigEndian ? i : width - 1 - i;
        value = value << 8 | bytes[at];
    }
    return value;
}

// The value's bits read as a two's complement number of `width` bytes.
std::int64_t Signed(std::uint64_t value, std::size_t width)
{
    // The cast to the narrow type drops the upper bits, and widening the result extends its sign:
    // 0xFF in one byte becomes -1, but stays 255 in two.
    switch (width) {
    case 1:
        return static_cast<std::int8_t>(value);
    case 2:
        return static_cast<std::int16_t>(value);
    case 4:
        return static_cast<std::int32_t>(value);
    default:
        return static_cast<std::int64_t>(value);
    }
}

template <typename T>
std::string Formatted(T value)
{
    char buffer[32];
    // to_chars writes no terminating null, so the string is built up to result.ptr. The 32
    // characters hold the longest 64-bit integer and the shortest round-trip form of any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The shortest text that reads back as the same value; NaN and the
// infinities by name, each with its sign.
template <typename T>
std::string FloatText(T value)
{
    // signbit also sees the sign of a NaN, which a comparison with zero would miss. Negative zero
    // needs no case of its own, as to_chars writes it as "-0".
    const char* sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return std::string(sign) + "NaN";
    if (std::isinf(value))
        return std::string(sign) + "Infinity";
    return Formatted(value);
}

std::string FloatValue(Bytes bytes, const FloatKind& kind)
{
    const std::uint64_t bits = Assemble(bytes, kind.width, kind.bigEndian);
    // bit_cast needs types of equal size, so the upper half, zero for a width of 4, is dropped
    // first. The bytes 00 00 80 3F in little endian give 0x3F800000, which is 1.
    if (kind.width == 4)
        return FloatText(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    return FloatText(std::bit_cast<double>(bits));
}

std::string IntegerValue(Bytes bytes, const IntegerKind& kind)
{
    const std::uint64_t value = Assemble(bytes, kind.width, kind.bigEndian);
    return kind.isSigned ? Formatted(Signed(value, kind.width)) : Formatted(value);
}

std::string CodePoint(std::uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(value));
    return buffer;
}

// Encodes without checking, so the value must be a valid code point; Utf8Value has ruled out
// surrogates and values past U+10FFFF by then. U+00E9 becomes C3 A9.
std::string Utf8Of(std::uint32_t value)
{
    std::string text;
    if (value < 0x80) {
        text += static_cast<char>(value);
    } else if (value < 0x800) {
        text += static_cast<char>(0xC0 | value >> 6);
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        text += static_cast<char>(0xE0 | value >> 12);
        text += static_cast<char>(0x80 | (value >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | value >> 18);
        text += static_cast<char>(0x80 | (value >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (value >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
    return text;
}

// ICU's name of the character; one without a name (a control character, a
// code point not assigned) gets ICU's description, "<control-000A>".
std::string CharacterName(std::uint32_t value)
{
    char buffer[128];
    // ICU functions do nothing when the code they are handed already holds a failure, so it must
    // start as U_ZERO_ERROR.
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length = u_charName(static_cast<UChar32>(value), U_EXTENDED_CHAR_NAME, buffer,
                                           static_cast<std::int32_t>(sizeof buffer), &error);
    // The returned length is used because a name that just fills the buffer has no terminating
    // null. One that does not fit is a failure and gives an empty string.
    return U_SUCCESS(error) && length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// "U+00E9 é LATIN SMALL LETTER E WITH ACUTE"; the character itself only where
// it has a visible glyph of its own.
std::string CharacterText(std::uint32_t value)
{
    std::string text = CodePoint(value);
    if (u_isgraph(static_cast<UChar32>(value)))
        text += " " + Utf8Of(value);
    const std::string name = CharacterName(value);
    if (!name.empty())
        text += " " + name;
    return text;
}

// The length of the sequence a lead byte starts and the bits it carries; 0
// for a byte that starts none.
struct Lead {
    std::size_t length;
    std::uint32_t bits;
};

// Looser than UTF-8 allows: C0, C1 and F5 to F7 count as lead bytes too, so that Utf8Value can
// decode what they carry and tell an overlong form or a value past the end from a stray byte.
Lead LeadOf(unsigned char byte)
{
    if (byte < 0x80)
        return {1, byte};
    if (byte >= 0xC0 && byte < 0xE0)
        return {2, byte & 0x1Fu};
    if (byte >= 0xE0 && byte < 0xF0)
        return {3, byte & 0x0Fu};
    if (byte >= 0xF0 && byte < 0xF8)
        return {4, byte & 0x07u};
    return {0, 0};
}

std::string Utf8Value(Bytes bytes)
{
    const Lead lead = LeadOf(bytes[0]);
    if (lead.length == 0)
        return bytes[0] < 0xC0 ? "invalid: a continuation byte" : "invalid: a byte that starts no character";
    std::uint32_t value = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        // Bytes are checked in order, so a wrong byte is reported before a missing one: E2 41
        // fails at byte 2 of 3, while E2 82 is cut.
        if (i >= bytes.size())
            return std::string(CDataInspector::kCut);
        if ((bytes[i] & 0xC0) != 0x80)
            return "invalid: byte " + std::to_string(i + 1) + " of " + std::to_string(lead.length) +
                   " does not continue it";
        value = value << 6 | (bytes[i] & 0x3Fu);
    }
    // The smallest value that needs each length, indexed by length; entry 0 is never read. E0 82
    // AC carries 0xAC, below the 0x800 for three bytes, and so is overlong.
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kShortest[lead.length])
        return "invalid: overlong " + CodePoint(value);
    if (value >= 0xD800 && value <= 0xDFFF)
        return "invalid: surrogate " + CodePoint(value);
    if (value > 0x10FFFF)
        return "invalid: " + CodePoint(value) + " is past U+10FFFF";
    return CharacterText(value);
}

std::string BitsText(unsigned char byte)
{
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        text += (byte >> bit & 1) ? '1' : '0';
        // Splits the byte into halves: 0xA5 gives "1010 0101".
        if (bit == 4)
            text += ' ';
    }
    return text;
}

} // namespace

std::vector<CDataInspector::Row> CDataInspector::Rows(std::span<const unsigned char> bytes)
{
    // first() must not be asked for more bytes than the span has, hence the min.
    bytes = bytes.first(std::min(bytes.size(), kMaxBytes));
    // The value comes as a callable so that nothing is read until the width is known to fit. With
    // no bytes at all, each row is still there and holds kCut, and bytes[0] is never touched.
    const auto cutOr = [&bytes](std::size_t width, auto value) {
        return bytes.size() < width ? std::string(kCut) : value();
    };
    std::vector<Row> rows;
    for (const IntegerKind& kind : kIntegers)
        rows.push_back({kind.name, cutOr(kind.width, [&] { return IntegerValue(bytes, kind); })});
    for (const FloatKind& kind : kFloats)
        rows.push_back({kind.name, cutOr(kind.width, [&] { return FloatValue(bytes, kind); })});
    rows.push_back({"UTF-8", cutOr(1, [&] { return Utf8Value(bytes); })});
    rows.push_back({"Bits", cutOr(1, [&] { return BitsText(bytes[0]); })});
    return rows;
}

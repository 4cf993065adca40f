// Fuzzes the numbers a user types: the Go to Offset text against a top and a
// length, and the Goto dialog's line number. Each is checked against a plain
// re-reading of the same text: std::from_chars on the trimmed digits, with
// the sums in 128 bits, and the C library's strtoll.

#include "engine/LineNumberText.h"
#include "engine/OffsetText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using Parsed = std::variant<std::int64_t, OffsetError>;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// ParseOffset as its contract reads, computed another way.
Parsed ReferenceOffset(std::string_view text, std::int64_t top, std::int64_t length)
{
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return OffsetError::Empty;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    const char sign = text[0] == '+' || text[0] == '-' ? text[0] : 0;
    if (sign)
        text.remove_prefix(1);
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size())
        return OffsetError::NotANumber;
    if (ec == std::errc::result_out_of_range || magnitude > static_cast<unsigned long long>(kMax))
        return sign == '-' ? OffsetError::BeforeStart : OffsetError::TooLarge;
    const __int128 n = static_cast<__int128>(magnitude);
    const __int128 offset = sign == '+' ? top + n : sign == '-' ? top - n : n;
    if (offset > kMax)
        return OffsetError::TooLarge;
    if (offset < 0)
        return OffsetError::BeforeStart;
    if (offset >= length)
        return OffsetError::PastEnd;
    return static_cast<std::int64_t>(offset);
}

std::int64_t PickLength(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeIntegralInRange<std::int64_t>(0, 4096);
    case 1:
        return kMax - in.ConsumeIntegralInRange<std::int64_t>(0, 4096);
    case 2:
        return in.ConsumeIntegralInRange<std::int64_t>(0, kMax);
    default:
        return in.ConsumeIntegral<std::int64_t>(); // outside the contract: only the bounds must hold
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    FuzzedDataProvider in(input, size);
    const std::int64_t length = PickLength(in);
    // A top within the data as the view gives it, or any number at all.
    std::int64_t top = 0;
    if (length >= 0 && in.ConsumeBool())
        top = in.ConsumeBool()
                  ? in.ConsumeIntegralInRange<std::int64_t>(0, length)
                  : length - in.ConsumeIntegralInRange<std::int64_t>(0, std::min<std::int64_t>(length, 64));
    else
        top = in.ConsumeIntegral<std::int64_t>();
    const std::string text = in.ConsumeRemainingBytesAsString();

    const Parsed parsed = ParseOffset(text, top, length);
    if (const auto* offset = std::get_if<std::int64_t>(&parsed))
        Check(*offset >= 0 && *offset < length, "an offset names a byte of the data");
    const Parsed expected = ReferenceOffset(text, top, length);
    Check(parsed == expected, "the offset is the one the digits and the top give");

    const std::int64_t line = ParseLineNumber(text);
    Check(line == std::int64_t{std::strtoll(text.c_str(), nullptr, 0)}, "the line number reads as strtoll's");
    return 0;
}

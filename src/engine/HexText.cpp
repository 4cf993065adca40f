#include "engine/HexText.h"

std::string ToHexText(const unsigned char* bytes, std::size_t count)
{
    if (count == 0)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    // Written in place: a selection copied this way may be many MiB.
    std::string text(count * 3 - 1, ' ');
    char* out = text.data();
    for (std::size_t i = 0; i < count; ++i, out += 3) {
        out[0] = kDigits[bytes[i] >> 4];
        out[1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

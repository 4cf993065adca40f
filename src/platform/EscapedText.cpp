#include "platform/EscapedText.h"

#include <algorithm>
#include <array>

namespace {

// The length of the valid UTF-8 sequence at i, or 0.
size_t SequenceAt(const std::string& s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// The character of a valid sequence.
char32_t CodePoint(const std::string& s, size_t i, size_t length)
{
    const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
    static constexpr std::array<char32_t, 5> kLeadMask = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = byte(i) & kLeadMask[length];
    for (size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    return cp;
}

struct Range {
    char32_t first;
    char32_t last;
};

// Characters that do something to the text around them instead of showing.
constexpr Range kActing[] = {
    {0x00, 0x1F},     // C0 controls: escape sequences, line breaks, the bell
    {0x7F, 0x9F},     // DEL and the C1 controls (0x9B starts a terminal sequence)
    {0x200E, 0x200F}, // left-to-right and right-to-left marks
    {0x2028, 0x2029}, // line and paragraph separators
    {0x202A, 0x202E}, // direction embeddings and overrides
    {0x2066, 0x2069}, // direction isolates
};

bool Acts(char32_t cp)
{
    for (const Range& range : kActing)
        if (cp >= range.first && cp <= range.last)
            return true;
    return false;
}

void AppendByteEscape(std::string& text, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (byte) {
    case '\t':
        text += "\\t";
        return;
    case '\n':
        text += "\\n";
        return;
    case '\r':
        text += "\\r";
        return;
    default:
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
}

} // namespace

std::string EscapedText(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = SequenceAt(bytes, i);
        if (n > 0 && !Acts(CodePoint(bytes, i, n))) {
            text.append(bytes, i, n);
            i += n;
            continue;
        }
        // A byte that is not UTF-8 is escaped alone; an acting character, every byte of it.
        for (const size_t end = i + std::max<size_t>(n, 1); i < end; ++i)
            AppendByteEscape(text, static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

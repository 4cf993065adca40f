/*
 * Turns UTF-8 bytes into code points and counts the screen cells they take. Decode gets the
 * sequence length and the second byte's range from LeadOf, gathers six bits from each further byte
 * and asks Cells for the width. Any failure gives length 0, so a sequence is accepted whole or not
 * at all.
 */
#include "engine/CharWidth.h"

#include <algorithm>

namespace CharWidth {

int Cells(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 0x20 && cp < 0x7F ? 1 : -1;
    const WidthRange* end = kRanges + kRangeCount;
    // Finds the first range that starts after cp; the one before it is the only one that can hold
    // cp. This needs kRanges sorted by first, without overlaps.
    const WidthRange* range =
        std::upper_bound(kRanges, end, cp, [](char32_t c, const WidthRange& r) { return c < r.first; });
    if (range == kRanges)
        return 1;
    --range;
    return cp <= range->last ? range->cells : 1;
}

namespace {

bool Continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The second byte's range narrows by the lead byte: that is what rules out
// overlong forms, surrogates and code points above 0x10FFFF.
struct Lead {
    int length;
    unsigned char low;  // of the second byte
    unsigned char high; // of the second byte
    char32_t bits;
};

Lead LeadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF, b & 0x1Fu};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF, 0};
    if (b == 0xED)
        return {3, 0x80, 0x9F, 0xD};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF, b & 0x0Fu};
    if (b == 0xF0)
        return {4, 0x90, 0xBF, 0};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF, b & 0x07u};
    if (b == 0xF4)
        return {4, 0x80, 0x8F, 4};
    return {0, 0, 0, 0};
}

} // namespace

Char Decode(const unsigned char* p, std::int64_t n)
{
    Char c;
    if (n <= 0)
        return c;
    if (p[0] < 0x80) {
        if (p[0] >= 0x20 && p[0] < 0x7F)
            c = {p[0], 1, 1, false};
        return c;
    }
    const Lead lead = LeadOf(p[0]);
    if (lead.length == 0)
        return c;
    char32_t cp = lead.bits;
    for (int i = 1; i < lead.length; ++i) {
        // Reached only when the bytes so far fit: E2 82 alone is cut, while E2 41 is simply
        // malformed.
        if (i >= n) {
            c.cut = true;
            return c;
        }
        const unsigned char b = p[i];
        if (i == 1 ? b < lead.low || b > lead.high : !Continuation(b))
            return c;
        // C3 A9 starts with bits 3 and gives 3 << 6 | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    const int cells = Cells(cp);
    if (cells < 0)
        return c;
    return {cp, lead.length, cells, false};
}

} // namespace CharWidth

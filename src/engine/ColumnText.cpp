/*
 * Composes the text, widths and colours that columns of numbers share, and clips byte ranges to a
 * row. Text reaches the buffer through Put, which cuts it at the column's width. NumberColumnWidth
 * and PutNumber must agree on the digits and the closing blank, or numbers lose their ends.
 */
#include "engine/ColumnText.h"

#include "engine/ColourTable.h"
#include "engine/DisplayRow.h"

#include <algorithm>
#include <cstring>

namespace ColumnText {

void Put(unsigned char* buffer, int width, const char* text, int length)
{
    const int n = std::min(width, length);
    // A negative count would become a huge size_t.
    if (n > 0)
        std::memcpy(buffer, text, static_cast<size_t>(n));
}

void PutNumber(unsigned char* buffer, int width, int base, long long value)
{
    // Every row shows one or two numbers: printf is too slow for a dump.
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    *--p = ' ';
    // Hexadecimal shows the bits as unsigned, as %llx does.
    const bool negative = value < 0 && base != 16;
    // Subtracting as unsigned gives the magnitude even of the lowest long long, which has no
    // positive counterpart.
    unsigned long long v =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    int digits = 0;
    if (base == 16) {
        do {
            *--p = "0123456789abcdef"[v & 0xF];
            v >>= 4;
            ++digits;
        } while (v != 0);
    } else {
        // Digits come out lowest first, so the text grows backwards from its end. The loop runs at
        // least once, so 0 gets a digit; -42 ends up as "-0042 ".
        do {
            *--p = static_cast<char>('0' + v % 10);
            v /= 10;
            ++digits;
        } while (v != 0);
    }
    // printf counts the sign in the width of five.
    for (; digits < (negative ? 4 : 5); ++digits)
        *--p = '0';
    if (negative)
        *--p = '-';
    Put(buffer, width, p, static_cast<int>(end - p));
}

int NumberColumnWidth(int base, std::int64_t largest)
{
    // A base below 2 would keep the loop from ending or divide by zero.
    const auto b = static_cast<std::uint64_t>(std::max(base, 2));
    int digits = 1;
    for (auto v = static_cast<std::uint64_t>(std::max<std::int64_t>(largest, 0)); v >= b; v /= b)
        ++digits;
    return std::max(digits + 1, kNarrowestNumberColumn);
}

void PutHeading(unsigned char* buffer, int width, const char* text, int length)
{
    // With width 10 and length 6 the heading takes cells 3 to 8 and leaves cell 9 blank.
    const int start = std::max(width - 1 - length, 0);
    Put(buffer + start, width - start, text, length);
}

int BookmarkColour(const CColumn& column, const CDisplayRow& row, int piece)
{
    return (row.bookmarked ? 1 : 0) == piece ? column.m_colours[0] : ColourPair::Bookmark;
}

ByteSpan ClipToRow(const CDisplayRow& row, const HighlightRange& range)
{
    const std::int64_t first = std::max<std::int64_t>(std::int64_t{range.first} - row.offset, 0);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{range.end} - row.offset, row.count);
    // A range before the row gives a negative end, so callers must treat end <= first as empty.
    return {first, end};
}

} // namespace ColumnText

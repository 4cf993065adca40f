#include "engine/ColumnText.h"

#include "engine/ColourTable.h"
#include "engine/DisplayRow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ColumnText {

void Put(unsigned char* buffer, int width, const char* text, int length)
{
    const int n = std::min(width, length);
    if (n > 0)
        std::memcpy(buffer, text, static_cast<size_t>(n));
}

void PutNumber(unsigned char* buffer, int width, const char* format, long long value)
{
    char text[32];
    int n = std::snprintf(text, sizeof text - 1, format, value);
    if (n < 0)
        return;
    text[n++] = ' ';
    Put(buffer, width, text, n);
}

int BookmarkColour(const CColumn& column, const CDisplayRow& row, int piece)
{
    return (row.bookmarked ? 1 : 0) == piece ? column.m_colours[0] : ColourPair::Bookmark;
}

ByteSpan ClipToRow(const CDisplayRow& row, const HighlightRange& range)
{
    const std::int64_t first = std::max<std::int64_t>(std::int64_t{range.first} - row.offset, 0);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{range.end} - row.offset, row.count);
    return {first, end};
}

} // namespace ColumnText

#include "engine/TextColumn.h"

#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"
#include "engine/LineLayout.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

CharSpan CTextColumn::HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const
{
    const auto span = ColumnText::ClipToRow(row, range);
    const std::int64_t shift = row.layout->m_nShift;
    auto place = [&](std::int64_t byte) {
        const std::int64_t column = row.CharColumn(static_cast<std::int32_t>(
                                        std::clamp<std::int64_t>(byte, 0, row.count))) - shift;
        return static_cast<int>(std::clamp<std::int64_t>(column, 0, m_nWidth));
    };
    return {place(span.first), place(span.end)};
}

std::optional<std::int32_t> CTextColumn::CharToByte(const CDisplayRow& row, int position) const
{
    const std::int64_t c = std::int64_t{position} + row.layout->m_nShift;
    // Start columns never decrease along the row: find the first at c or beyond.
    std::int32_t lo = 0;
    std::int32_t hi = row.count;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (row.CharColumn(mid) >= c)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo >= row.count)
        return std::nullopt;
    if (row.CharColumn(lo) == c || lo == 0)
        return lo;
    return lo - 1;
}

void CTextColumn::FormatHeader(std::int32_t, std::int32_t shift, unsigned char* buffer) const
{
    char group[24];
    std::int64_t current = -1;
    for (int p = 0; p < m_nWidth; ++p) {
        const std::int64_t q = std::int64_t{shift} + p;
        const std::int64_t g = q / 10 + 1;
        if (g != current) {
            std::snprintf(group, sizeof group, "0   :%4lld|", static_cast<long long>(g));
            current = g;
        }
        buffer[p] = q == 0 ? ' ' : static_cast<unsigned char>(group[q % 10]);
    }
}

void CTextColumn::FormatRow(CDisplayRow& row, const unsigned char* data, std::int32_t shift, unsigned char* buffer)
{
    const unsigned char* bytes = data + row.offset;
    const std::int64_t s = shift;
    const std::int64_t width = m_nWidth;
    // Every byte takes a cell at least, so no more than s + width of them fit.
    const std::int32_t fit = static_cast<std::int32_t>(std::min<std::int64_t>(row.count, s + std::max<std::int64_t>(width, 0)));
    m_starts.resize(static_cast<size_t>(fit) + 1);
    std::int32_t* starts = m_starts.data();
    std::int64_t j = 0; // the display column the next byte starts at
    std::int32_t i = 0;
    // The byte at i does not fit: it and every later one start where it ends.
    const auto overflow = [&](std::int64_t end) {
        row.overflow = 1;
        row.SetCharColumns(starts, i, static_cast<std::int32_t>(end));
    };
    while (i < row.count) {
        if (bytes[i] == 0x09) {
            starts[i] = static_cast<std::int32_t>(j);
            j += m_nTabSize - j % m_nTabSize;
            if (j - s > width)
                return overflow(j);
            ++i;
            continue;
        }
        // A run of other bytes, one cell each, up to the next tab, the row's
        // end or the column's edge.
        const void* tab = std::memchr(bytes + i, 0x09, static_cast<size_t>(row.count - i));
        const std::int32_t runEnd = tab ? static_cast<std::int32_t>(static_cast<const unsigned char*>(tab) - bytes) : row.count;
        const std::int64_t room = std::max<std::int64_t>(width + s - j, 0);
        const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(runEnd - i, room));
        // Only the bytes from the shift on are on view.
        const std::int32_t hidden = static_cast<std::int32_t>(std::clamp<std::int64_t>(s - j, 0, n));
        for (std::int32_t t = 0; t < hidden; ++t)
            starts[i + t] = static_cast<std::int32_t>(j + t);
        for (std::int32_t t = hidden; t < n; ++t) {
            starts[i + t] = static_cast<std::int32_t>(j + t);
            const unsigned char ch = bytes[i + t];
            buffer[j + t - s] = ch >= 0x20 && ch <= 0x7F ? ch : ' ';
        }
        i += n;
        j += n;
        if (i < runEnd) {
            starts[i] = static_cast<std::int32_t>(j);
            return overflow(j + 1);
        }
    }
    starts[row.count] = static_cast<std::int32_t>(j);
    row.SetCharColumns(starts, row.count + 1, static_cast<std::int32_t>(j));
}

#include "engine/TextColumn.h"

#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"
#include "engine/LineLayout.h"

#include <algorithm>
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
    std::int64_t j = 0;
    m_starts.resize(static_cast<size_t>(row.count) + 1);
    std::int32_t* starts = m_starts.data();
    for (std::int32_t i = 0; i < row.count; ++i) {
        const unsigned char ch = bytes[i];
        starts[i] = static_cast<std::int32_t>(j);
        j = ch == 0x09 ? j + m_nTabSize - j % m_nTabSize : j + 1;
        if (j - s > m_nWidth) {
            // The byte does not fit: it and every later one start where it ends.
            row.overflow = 1;
            row.SetCharColumns(starts, i, static_cast<std::int32_t>(j));
            return;
        }
        if (j - s > 0 && ch >= 0x20 && ch <= 0x7F)
            buffer[j - s - 1] = ch;
    }
    starts[row.count] = static_cast<std::int32_t>(j);
    row.SetCharColumns(starts, row.count + 1, static_cast<std::int32_t>(j));
}

/*
 * Every public call goes through Select first, so a single list of ascending offsets serves one
 * line and width at a time, and asking about another pair drops it.
 */
#include "engine/WrappedRowMemo.h"

#include <algorithm>

void CWrappedRowMemo::Select(std::int64_t lineStart, std::int64_t w)
{
    if (lineStart == m_lineStart && w == m_width)
        return;
    m_lineStart = lineStart;
    m_width = w;
    m_offsets.assign(1, lineStart);
}

CWrappedRowMemo::Checkpoint CWrappedRowMemo::AtOrBefore(std::int64_t lineStart, std::int64_t w, std::int64_t offset)
{
    Select(lineStart, w);
    // One before the first offset past the target; an offset ahead of the line clamps to index 0.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), offset);
    const auto k = std::max<std::ptrdiff_t>(after - m_offsets.begin() - 1, 0);
    return {k * kStride, m_offsets[static_cast<size_t>(k)]};
}

CWrappedRowMemo::Checkpoint CWrappedRowMemo::AtOrBeforeRow(std::int64_t lineStart, std::int64_t w, std::int64_t row)
{
    Select(lineStart, w);
    // Row 700 gives 700 / 256 = 2: row 512, or the last one known.
    const auto k = std::clamp<std::int64_t>(row / kStride, 0, static_cast<std::int64_t>(m_offsets.size()) - 1);
    return {k * kStride, m_offsets[static_cast<size_t>(k)]};
}

void CWrappedRowMemo::Record(std::int64_t lineStart, std::int64_t w, std::int64_t row, std::int64_t offset)
{
    Select(lineStart, w);
    if (row == static_cast<std::int64_t>(m_offsets.size()) * kStride)
        m_offsets.push_back(offset);
}

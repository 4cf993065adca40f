/*
 * Steps, measures and builds rows by wrapped row instead of by line. Every step breaks rows at
 * m_nRowWidth, which BuildColumns sets through AddTextColumns, so stepping and drawing agree on
 * where rows start.
 */
#include "engine/WrapLayout.h"

#include "engine/LineStepping.h"

#include <algorithm>

bool CWrapLayout::Move(DisplayPosition& pos, std::int64_t count)
{
    const std::int64_t d =
        StepWrappedRows(m_pData, m_nLength, m_nRowWidth, pos.nOffset, count, m_pMemo, m_pRowMemo, m_bUtf8);
    // The step is a difference, added to the offset once that is clamped to the data.
    return MoveTo(pos, std::clamp<std::int64_t>(pos.nOffset, 0, m_nLength) + d);
}

std::int64_t CWrapLayout::StepRows(std::int64_t start, std::int64_t n) const
{
    return StepWrappedRows(m_pData, m_nLength, m_nRowWidth, start, n, m_pMemo, m_pRowMemo, m_bUtf8);
}

std::int64_t CWrapLayout::RowEnd(std::int64_t first) const
{
    return WrappedRowEnd(m_pData, m_nLength, m_nRowWidth, first, m_bUtf8);
}

void CWrapLayout::BuildColumns()
{
    AddTextColumns(true);
}

void CWrapLayout::BuildRows()
{
    BuildTextRows(true);
}

// Steps back from the end of the data: with m_nRows at 25, by 23 rows.
std::int64_t CWrapLayout::FindMaxTop() const
{
    return m_nLength +
           StepWrappedRows(m_pData, m_nLength, m_nRowWidth, m_nLength, 2 - m_nRows, m_pMemo, m_pRowMemo, m_bUtf8);
}

#include "engine/WrapLayout.h"

#include "engine/LineStepping.h"

#include <algorithm>

bool CWrapLayout::Move(DisplayPosition& pos, std::int64_t count)
{
    const std::int64_t d =
        StepWrappedRows(m_pData, m_nLength, m_nRowWidth, pos.nOffset, count, m_pMemo, m_pRowMemo, m_bUtf8);
    return MoveTo(pos, std::clamp<std::int64_t>(pos.nOffset, 0, m_nLength) + d);
}

void CWrapLayout::BuildColumns()
{
    AddTextColumns(true);
}

void CWrapLayout::BuildRows()
{
    BuildTextRows(true);
}

std::int64_t CWrapLayout::FindMaxTop() const
{
    return m_nLength +
           StepWrappedRows(m_pData, m_nLength, m_nRowWidth, m_nLength, 2 - m_nRows, m_pMemo, m_pRowMemo, m_bUtf8);
}

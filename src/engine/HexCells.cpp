#include "engine/HexCells.h"

#include <algorithm>

namespace {
// A group's cells: its bytes' three each and the blank after it.
int GroupSpan(int group)
{
    return 3 * group + 1;
}
} // namespace

int CHexCells::ByteAt(int cell) const
{
    cell = std::max(cell, 0);
    if (!m_nGroup)
        return cell / 3;
    const int span = GroupSpan(m_nGroup);
    return cell / span * m_nGroup + std::min(cell % span / 3, m_nGroup - 1);
}

bool CHexCells::IsGroupBlank(int cell) const
{
    return m_nGroup && cell >= 0 && cell < Width() && cell % GroupSpan(m_nGroup) == 3 * m_nGroup;
}

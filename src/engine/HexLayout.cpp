#include "engine/HexLayout.h"

#include "engine/CharColumn.h"
#include "engine/HexColumn.h"
#include "engine/OffsetColumn.h"

#include <algorithm>

void CHexLayout::BuildColumns()
{
    m_nRowWidth = std::max((m_nVisibleCols - 9) / 4, 1);
    AddColumn(std::make_unique<COffsetColumn>());
    AddColumn(std::make_unique<CHexColumn>(m_nRowWidth));
    AddColumn(std::make_unique<CColumn>(2, 3, 3));
    AddColumn(std::make_unique<CCharColumn>(m_nRowWidth));
}

#include "engine/HexLayout.h"

#include "engine/BytesPerRow.h"
#include "engine/CharColumn.h"
#include "engine/HexColumn.h"
#include "engine/OffsetColumn.h"

void CHexLayout::BuildColumns()
{
    auto offsets = std::make_unique<COffsetColumn>(LargestOffset());
    // Four cells a byte (three hex, one character) between the offsets and the
    // separator on the left and the gutter's first cell on the last visible
    // column.
    m_nRowWidth = RowWidthFor((m_nVisibleCols - offsets->m_nWidth - 2) / 4);
    AddColumn(std::move(offsets));
    AddColumn(std::make_unique<CHexColumn>(m_nRowWidth, BytesPerRow::HexGroup(m_nBytesPerRow)));
    AddColumn(std::make_unique<CColumn>(2, 3, 3));
    AddColumn(std::make_unique<CCharColumn>(m_nRowWidth));
}

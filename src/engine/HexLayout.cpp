#include "engine/HexLayout.h"

#include "engine/BytesPerRow.h"
#include "engine/CharColumn.h"
#include "engine/HexCells.h"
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

std::int64_t CHexLayout::BytesOnView() const
{
    const CHexCells cells(m_nRowWidth, BytesPerRow::HexGroup(m_nBytesPerRow));
    // The gutter takes the last visible column, which may be cut.
    const int lastWhole = m_nVisibleCols - 2 - m_columns[1]->m_nStart;
    int bytes = 0;
    while (bytes < m_nRowWidth && cells.Start(bytes) + 1 <= lastWhole)
        ++bytes;
    return std::max(bytes, 1);
}

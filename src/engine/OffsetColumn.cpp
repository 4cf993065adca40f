/*
 * Writes each row's offset as a base 16 number, right through the shared ColumnText helpers, in a
 * column whose width is fixed at construction from the largest offset.
 */
#include "engine/OffsetColumn.h"

#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"

COffsetColumn::COffsetColumn(std::int64_t largestOffset)
    : CColumn(ColumnText::NumberColumnWidth(16, largestOffset), 3, 3)
{
}

std::optional<std::int64_t> COffsetColumn::CharToByte(const CDisplayRow&, int) const
{
    // Row and position play no part: the answer is 0 for every cell, never an empty optional.
    return 0;
}

void COffsetColumn::FormatHeader(std::int64_t, std::int64_t, unsigned char* buffer) const
{
    ColumnText::PutHeading(buffer, m_nWidth, "+++=", 4);
}

void COffsetColumn::FormatRow(CDisplayRow& row, const unsigned char*, std::int64_t, unsigned char* buffer)
{
    ColumnText::PutNumber(buffer, m_nWidth, 16, static_cast<long long>(row.offset));
}

int COffsetColumn::ColourIndex(const CDisplayRow& row, int piece) const
{
    return ColumnText::BookmarkColour(*this, row, piece);
}

/*
 * Prints a line number only where it differs from the row formatted just before, so the outcome
 * depends on the order of FormatRow calls.
 */
#include "engine/LineNumberColumn.h"

#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"

CLineNumberColumn::CLineNumberColumn(std::int64_t largestLine)
    : CColumn(ColumnText::NumberColumnWidth(10, largestLine), 3, 3)
{
}

std::optional<std::int64_t> CLineNumberColumn::CharToByte(const CDisplayRow&, int) const
{
    // Never empty: every position in the column gives 0.
    return 0;
}

void CLineNumberColumn::FormatHeader(std::int64_t, std::int64_t, unsigned char* buffer) const
{
    ColumnText::PutHeading(buffer, m_nWidth, "col=", 4);
}

void CLineNumberColumn::FormatRow(CDisplayRow& row, const unsigned char*, std::int64_t, unsigned char* buffer)
{
    // Rows numbered 7, 7, 8 write 7, nothing, 8; the repeat leaves the buffer untouched.
    if (row.lineNumber != m_nLastLine)
        ColumnText::PutNumber(buffer, m_nWidth, 10, static_cast<long long>(row.lineNumber));
    m_nLastLine = row.lineNumber;
}

int CLineNumberColumn::ColourIndex(const CDisplayRow& row, int piece) const
{
    return ColumnText::BookmarkColour(*this, row, piece);
}

/*
 * Paints each heading as one piece, formatted from the row's own offset and the shift rather than
 * from the file's bytes.
 */
#include "engine/HeaderRow.h"

#include "engine/Column.h"
#include "engine/LineLayout.h"
#include "engine/PaintContext.h"

#include <algorithm>

std::optional<std::int64_t> CHeaderRow::OffsetAt(int position) const
{
    return OffsetThroughColumns(position);
}

void CHeaderRow::Paint(CPaintContext& pc, const unsigned char*, std::int64_t shift, const HighlightRange*)
{
    for (const auto& column : layout->m_columns) {
        const long long cx = static_cast<long long>(column->m_nStart) * pc.charWidth;
        // The product is taken in 64 bits and capped at 2^30, so a far-off column cannot overflow
        // the int position.
        const int left = static_cast<int>(std::min<long long>(cx, 1LL << 30));
        if (pc.fillGaps)
            pc.FillGap(left, pc.y + pc.rowHeight);
        pc.x = left;
        pc.SelectColour(ColourIndex(nullptr, 0));
        unsigned char* buffer = pc.Compose(column->m_nWidth);
        column->FormatHeader(offset, shift, buffer);
        pc.DrawPiece(buffer, column->m_nWidth);
    }
}

/*
 * Turns byte indices of a row into display columns and paints the row one layout column at a time,
 * in layers. Each column is formatted once into a buffer, and both its pieces and its highlights
 * are drawn from that text in different colours. The character map and the glyphs belong to the
 * row and are replaced as a whole, so answers drawn from them hold for the last layout only.
 */
#include "engine/DataRow.h"

#include "engine/ColourTable.h"
#include "engine/Column.h"
#include "engine/LineLayout.h"
#include "engine/PaintContext.h"
#include "engine/ShownHits.h"

#include <algorithm>

namespace {
// Highlight slot k is drawn in this pair; the fifth slot, never filled, shares
// the fourth one's.
constexpr int kHighlightPairs[kHighlightSlots] = {9, 10, 11, 12, 12};
} // namespace

void CDataRow::SetCharColumns(const std::int64_t* columns, std::int64_t n, std::int64_t tail)
{
    // Needs count to be set already. One entry more than the row has bytes is allowed, so that
    // index count can have a column too.
    n = std::clamp<std::int64_t>(n, 0, count + 1);
    m_charMap.assign(columns, columns + n);
    m_tail = tail;
}

std::int64_t CDataRow::CharColumn(std::int64_t i) const
{
    const auto index = static_cast<size_t>(std::clamp<std::int64_t>(i, 0, count));
    // With 4 columns stored for a row of 16 bytes, index 3 reads the map and indices 4 to 16 give
    // m_tail.
    return index < m_charMap.size() ? m_charMap[index] : m_tail;
}

std::int64_t CDataRow::LaidOutCount() const
{
    if (m_charMap.empty())
        return count;
    // 80 columns stored for 200 bytes give 81; 17 stored for 16 bytes give 16, never more than the
    // row holds.
    return std::min<std::int64_t>(count, static_cast<std::int64_t>(m_charMap.size()) + 1);
}

std::optional<std::int64_t> CDataRow::OffsetAt(int position) const
{
    return OffsetThroughColumns(position);
}

void CDataRow::Paint(CPaintContext& pc, const unsigned char* data, std::int64_t shift, const HighlightRange* highlights)
{
    pc.fillGaps = false;
    for (const auto& column : layout->m_columns)
        PaintColumn(pc, *column, data, shift, highlights);
}

void CDataRow::PaintColumn(CPaintContext& pc, CColumn& column, const unsigned char* data, std::int64_t shift,
                           const HighlightRange* highlights)
{
    auto penAt = [&pc, &column](int cell) {
        // Multiplied in 64 bits and capped at 2^30, as a far column times the cell width can
        // exceed an int.
        const long long x = (static_cast<long long>(column.m_nStart) + cell) * pc.charWidth;
        return static_cast<int>(std::min<long long>(x, 1LL << 30));
    };
    unsigned char* buffer = pc.Compose(column.m_nWidth);
    column.FormatRow(*this, data, shift, buffer);
    // Clamped so that neither piece gets a negative length or reads past the column's cells.
    const int s = std::clamp(column.FirstPieceLength(*this), 0, column.m_nWidth);

    pc.SelectColour(ColourIndex(&column, 0));
    pc.x = penAt(0);
    pc.DrawPiece(buffer, s);
    if (s < column.m_nWidth) {
        pc.SelectColour(ColourIndex(&column, 1));
        pc.x = penAt(s);
        pc.DrawPiece(buffer + s, column.m_nWidth - s);
    }
    const auto highlight = [&](const HighlightRange& range, int pair) {
        const CharSpan span = column.HighlightSpan(*this, range);
        if (span.IsEmpty())
            return;
        pc.SelectColour(pair);
        pc.x = penAt(span.start);
        pc.DrawPiece(buffer + span.start, span.end - span.start);
    };
    // Every hit on view goes under the current one and the selection.
    if (layout->m_pShownHits && column.ShowsBytes())
        for (const HighlightRange& hit : layout->m_pShownHits->Meeting(offset, offset + LaidOutCount()))
            highlight(hit, ColourPair::OtherHit);
    // Later slots paint over earlier ones: where both meet, the selection (slot 1) covers the
    // search hit (slot 0).
    for (int k = 0; k < kHighlightSlots; ++k)
        highlight(highlights[k], kHighlightPairs[k]);
    // Characters go over the backgrounds, the highlights' included.
    if (column.DrawsCharacters()) {
        for (const CellGlyph& glyph : m_glyphs)
            pc.cdc->DrawCharacter(penAt(glyph.cell), pc.y, glyph.cp, glyph.cells);
    }
}

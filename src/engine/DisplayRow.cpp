/*
 * Gives rows without file bytes harmless answers: layout data is ignored, an index is its own
 * column and no position has an offset. Rows of bytes override these and can call
 * OffsetThroughColumns for the real lookup.
 */
#include "engine/DisplayRow.h"

#include "engine/Column.h"
#include "engine/LineLayout.h"

int CDisplayRow::ColourIndex(const CColumn* column, int piece) const
{
    return column ? column->ColourIndex(*this, piece) : colourIndex;
}

void CDisplayRow::SetCharColumns(const std::int64_t*, std::int64_t, std::int64_t)
{
}

std::int64_t CDisplayRow::CharColumn(std::int64_t i) const
{
    return i;
}

void CDisplayRow::SetGlyphs(const std::vector<CellGlyph>&)
{
}

const std::vector<CellGlyph>& CDisplayRow::Glyphs() const
{
    static const std::vector<CellGlyph> none;
    return none;
}

std::optional<std::int64_t> CDisplayRow::OffsetAt(int) const
{
    return std::nullopt;
}

std::optional<std::int64_t> CDisplayRow::OffsetThroughColumns(int position) const
{
    for (const auto& column : layout->m_columns) {
        // Spans are half-open: a column at 10 of width 8 takes positions 10 to 17.
        if (column->m_nStart <= position && position < column->m_nStart + column->m_nWidth) {
            const auto byte = column->CharToByte(*this, position - column->m_nStart);
            // The spanning column decides alone; no later one is asked.
            if (!byte)
                return std::nullopt;
            // Byte 3 of a row at offset 32 gives 35.
            return (std::int64_t{*byte} + offset);
        }
    }
    return std::nullopt;
}

/*
 * Gives a column its defaults: no highlights, no byte under a position, and a buffer left as the
 * blanks it came with. The whole width is piece 0, and its colour alternates with the row's
 * parity.
 */
#include "engine/Column.h"

#include "engine/DisplayRow.h"

CColumn::CColumn(int width, int colour0, int colour1) : m_nWidth(width), m_colours{colour0, colour1}
{
}

CharSpan CColumn::HighlightSpan(const CDisplayRow&, const HighlightRange&) const
{
    return {};
}

std::optional<std::int64_t> CColumn::CharToByte(const CDisplayRow&, int) const
{
    return std::nullopt;
}

void CColumn::FormatHeader(std::int64_t, std::int64_t, unsigned char*) const
{
}

void CColumn::FormatRow(CDisplayRow&, const unsigned char*, std::int64_t, unsigned char*)
{
}

int CColumn::ColourIndex(const CDisplayRow& row, int piece) const
{
    return m_colours[static_cast<size_t>((row.parity ^ piece) & 1)];
}

int CColumn::FirstPieceLength(const CDisplayRow&) const
{
    return m_nWidth;
}

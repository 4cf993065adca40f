/*
 * Shows bytes one per cell and composes the ruler above them in groups of eight. A cell position
 * and a byte index within the row are the same number here, so highlights and hits need no
 * conversion. Background stripes change at multiples of 256 in the file, which splits a row that
 * crosses one into two pieces.
 */
#include "engine/CharColumn.h"

#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"
#include "engine/LineLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void FormatByteRulerGroup(std::int64_t g, int cellsPerByte, char* out)
{
    const int digit = static_cast<int>(g % 16);
    // Rounds g / 16 to the nearest whole number, halves up: g = 8 and g = 16 both give 1, g = 24
    // gives 2. The remainder by 256 keeps it to two hex digits, so the text never changes length.
    const int number = static_cast<int>(((g + 8) / 16) % 256);
    char text[48];
    if (cellsPerByte == 1)
        std::snprintf(text, sizeof text, "|%x  : %2x  ", digit, number);
    else
        std::snprintf(text, sizeof text, "|%x          :         %2x", digit, number);
    std::memcpy(out, text, static_cast<size_t>(8 * cellsPerByte));
}

void FormatByteRuler(std::int64_t offset, int width, int cellsPerByte, unsigned char* buffer)
{
    char group[24];
    // No group starts at -1, so the first cell formats one even when the offset lies inside a
    // group: offset 5 begins at character 5 of group 0.
    std::int64_t current = -1;
    for (int p = 0; p < width; ++p) {
        const std::int64_t byte = offset + p / cellsPerByte;
        const std::int64_t g = byte - byte % 8;
        if (g != current) {
            FormatByteRulerGroup(g, cellsPerByte, group);
            current = g;
        }
        buffer[p] = static_cast<unsigned char>(group[(byte % 8) * cellsPerByte + p % cellsPerByte]);
    }
}

int BlockColour(const CColumn& column, const CDisplayRow& row, int piece)
{
    const int block = static_cast<int>((row.offset / 256) % 2);
    return column.m_colours[static_cast<size_t>((block ^ piece) & 1)];
}

CharSpan CCharColumn::HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const
{
    const auto span = ColumnText::ClipToRow(row, range);
    // Tested before narrowing to int, as a range far past the row gives a large first.
    if (span.end <= span.first)
        return {};
    return {static_cast<int>(span.first), static_cast<int>(span.end)};
}

std::optional<std::int64_t> CCharColumn::CharToByte(const CDisplayRow&, int position) const
{
    return position;
}

void CCharColumn::FormatHeader(std::int64_t offset, std::int64_t, unsigned char* buffer) const
{
    FormatByteRuler(offset, m_nWidth, 1, buffer);
}

void CCharColumn::FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t, unsigned char* buffer)
{
    const unsigned char nul = static_cast<unsigned char>(row.layout->m_chNull);
    const unsigned char* bytes = data + row.offset;
    const auto n = static_cast<int>(std::min<std::int64_t>(row.count, m_nWidth));
    for (int i = 0; i < n; ++i)
        buffer[i] = bytes[i] ? bytes[i] : nul;
}

int CCharColumn::ColourIndex(const CDisplayRow& row, int piece) const
{
    return BlockColour(*this, row, piece);
}

int CCharColumn::FirstPieceLength(const CDisplayRow& row) const
{
    // At offset 250, a column of 16 cells has 6 in piece 0 and 10 in piece 1.
    return static_cast<int>(std::min<std::int64_t>(m_nWidth, 256 - row.offset % 256));
}

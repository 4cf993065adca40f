#include "engine/HexColumn.h"

#include "engine/CharColumn.h"
#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"

#include <algorithm>
#include <array>
#include <cstring>

CharSpan CHexColumn::HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const
{
    const auto span = ColumnText::ClipToRow(row, range);
    if (span.end <= span.first)
        return {};
    // From the first byte's digits to the last one's trailing blank: the
    // group blanks between them are covered too, as one run.
    return {m_cells.Start(static_cast<int>(span.first)), m_cells.Start(static_cast<int>(span.end - 1)) + 3};
}

std::optional<std::int64_t> CHexColumn::CharToByte(const CDisplayRow&, int position) const
{
    return m_cells.ByteAt(position);
}

void CHexColumn::FormatHeader(std::int64_t offset, std::int64_t, unsigned char* buffer) const
{
    // The byte ruler, which labels every eighth byte of the file, its three
    // cells a byte put where that byte's digits and blank are; the blanks
    // between groups of digits stay blank.
    char group[24];
    std::int64_t current = -1;
    for (int p = 0; p < m_nWidth; ++p) {
        if (m_cells.IsGroupBlank(p))
            continue;
        const int i = m_cells.ByteAt(p);
        const std::int64_t byte = offset + i;
        const std::int64_t g = byte - byte % 8;
        if (g != current) {
            FormatByteRulerGroup(g, 3, group);
            current = g;
        }
        buffer[p] = static_cast<unsigned char>(group[(byte % 8) * 3 + (p - m_cells.Start(i))]);
    }
}

void CHexColumn::FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t, unsigned char* buffer)
{
    // Every byte's two digits and blank, and one blank more, made once: each
    // byte is one four-byte store, the next byte's writing over the fourth.
    static const auto kCells = [] {
        std::array<std::array<unsigned char, 4>, 256> cells{};
        for (int b = 0; b < 256; ++b)
            cells[static_cast<size_t>(b)] = {static_cast<unsigned char>("0123456789abcdef"[b >> 4]),
                                             static_cast<unsigned char>("0123456789abcdef"[b & 0xF]), ' ', ' '};
        return cells;
    }();
    const unsigned char* bytes = data + row.offset;
    // The row never holds more bytes than the column has room for, but for the
    // trailing blanks of its last byte (the compose buffer has slack for them).
    const auto n = static_cast<int>(std::min<std::int64_t>(row.count, m_cells.RowBytes()));
    for (int i = 0; i < n; ++i)
        std::memcpy(buffer + m_cells.Start(i), kCells[bytes[i]].data(), 4);
}

int CHexColumn::ColourIndex(const CDisplayRow& row, int piece) const
{
    return BlockColour(*this, row, piece);
}

int CHexColumn::FirstPieceLength(const CDisplayRow& row) const
{
    // The cells of the bytes up to the next 256-byte boundary.
    const std::int64_t inBlock = 256 - row.offset % 256;
    if (inBlock >= m_cells.RowBytes())
        return m_nWidth;
    return std::min(m_nWidth, m_cells.Start(static_cast<int>(inBlock)));
}

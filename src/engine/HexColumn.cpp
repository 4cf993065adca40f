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
    return {static_cast<int>(3 * span.first), static_cast<int>(3 * span.end)};
}

std::optional<std::int64_t> CHexColumn::CharToByte(const CDisplayRow&, int position) const
{
    return position / 3;
}

void CHexColumn::FormatHeader(std::int64_t offset, std::int64_t, unsigned char* buffer) const
{
    FormatByteRuler(offset, m_nWidth, 3, buffer);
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
    const auto n = static_cast<int>(std::min<std::int64_t>(row.count, (m_nWidth + 1) / 3));
    for (int i = 0; i < n; ++i)
        std::memcpy(buffer + 3 * i, kCells[bytes[i]].data(), 4);
}

int CHexColumn::ColourIndex(const CDisplayRow& row, int piece) const
{
    return BlockColour(*this, row, piece);
}

int CHexColumn::FirstPieceLength(const CDisplayRow& row) const
{
    return static_cast<int>(std::min<std::int64_t>(m_nWidth, 3 * (256 - row.offset % 256)));
}

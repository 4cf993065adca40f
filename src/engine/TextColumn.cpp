#include "engine/TextColumn.h"

#include "engine/CharWidth.h"
#include "engine/ColumnText.h"
#include "engine/DisplayRow.h"
#include "engine/LineLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool HasHighByte(const unsigned char* bytes, std::int64_t n)
{
    for (std::int64_t i = 0; i < n; ++i)
        if (bytes[i] >= 0x80)
            return true;
    return false;
}

// The first byte whose start column is at column or beyond, or the count;
// start columns never decrease along the row.
std::int64_t FirstByteAtOrAfter(const CDisplayRow& row, std::int64_t column)
{
    std::int64_t lo = 0;
    std::int64_t hi = row.count;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (row.CharColumn(mid) >= column)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

CharSpan CTextColumn::HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const
{
    const auto span = ColumnText::ClipToRow(row, range);
    const std::int64_t shift = row.layout->m_nShift;
    auto place = [&](std::int64_t byte) {
        const std::int64_t column = row.CharColumn(std::clamp<std::int64_t>(byte, 0, row.count)) - shift;
        return static_cast<int>(std::clamp<std::int64_t>(column, 0, m_nWidth));
    };
    // The bytes of one character share its start: a range that ends inside
    // it takes the whole of it, up to where the next unit starts.
    std::int64_t end = span.end;
    if (m_bUtf8 && end > span.first && end < row.count) {
        const std::int64_t inside = row.CharColumn((end - 1));
        if (row.CharColumn(end) == inside)
            end = FirstByteAtOrAfter(row, std::int64_t{inside} + 1);
    }
    return {place(span.first), place(end)};
}

std::optional<std::int64_t> CTextColumn::CharToByte(const CDisplayRow& row, int position) const
{
    const std::int64_t c = std::int64_t{position} + row.layout->m_nShift;
    const std::int64_t lo = FirstByteAtOrAfter(row, c);
    if (lo >= row.count)
        return std::nullopt;
    if (row.CharColumn(lo) == c || lo == 0)
        return lo;
    // Inside the unit before: its first byte (a character's bytes share it).
    return FirstByteAtOrAfter(row, row.CharColumn(lo - 1));
}

void CTextColumn::FormatHeader(std::int64_t, std::int64_t shift, unsigned char* buffer) const
{
    char group[32];
    std::int64_t current = -1;
    for (int p = 0; p < m_nWidth; ++p) {
        const std::int64_t q = std::int64_t{shift} + p;
        const std::int64_t g = q / 10 + 1;
        if (g != current) {
            std::snprintf(group, sizeof group, "0   :%4lld|", static_cast<long long>(g));
            current = g;
        }
        buffer[p] = q == 0 ? ' ' : static_cast<unsigned char>(group[q % 10]);
    }
}

void CTextColumn::FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer)
{
    const unsigned char* bytes = data + row.offset;
    // Rows without a byte from 0x80 up are laid out as bytes either way.
    if (m_bUtf8) {
        // Without a high byte among the first s + width + 1, the row is full
        // before any later byte: bytes take a cell at least.
        const auto reach = std::min<std::int64_t>(row.count, shift + std::max(m_nWidth, 0) + 1);
        if (HasHighByte(bytes, reach))
            return FormatUtf8Row(row, bytes, shift, buffer);
        m_glyphs.clear();
        row.SetGlyphs(m_glyphs);
    }
    const std::int64_t s = shift;
    const std::int64_t width = m_nWidth;
    // Every byte takes a cell at least, so no more than s + width of them fit.
    const std::int64_t fit = std::min<std::int64_t>(row.count, s + std::max<std::int64_t>(width, 0));
    m_starts.resize(static_cast<size_t>(fit) + 1);
    std::int64_t* starts = m_starts.data();
    std::int64_t j = 0; // the display column the next byte starts at
    std::int64_t i = 0;
    // The byte at i does not fit: it and every later one start where it ends.
    const auto overflow = [&](std::int64_t end) {
        row.overflow = 1;
        row.SetCharColumns(starts, i, end);
    };
    while (i < row.count) {
        if (bytes[i] == 0x09) {
            starts[i] = j;
            j += m_nTabSize - j % m_nTabSize;
            if (j - s > width)
                return overflow(j);
            ++i;
            continue;
        }
        // A run of other bytes, one cell each, up to the next tab, the row's
        // end or the column's edge; one byte past the edge tells a cut row.
        const std::int64_t room = std::max<std::int64_t>(width + s - j, 0);
        const auto look = std::min<std::int64_t>(row.count - i, room + 1);
        const void* tab = std::memchr(bytes + i, 0x09, static_cast<size_t>(look));
        const std::int64_t runEnd = tab ? (static_cast<const unsigned char*>(tab) - bytes) : i + look;
        const std::int64_t n = std::min<std::int64_t>(runEnd - i, room);
        // Only the bytes from the shift on are on view.
        const std::int64_t hidden = std::clamp<std::int64_t>(s - j, 0, n);
        for (std::int64_t t = 0; t < hidden; ++t)
            starts[i + t] = (j + t);
        for (std::int64_t t = hidden; t < n; ++t) {
            starts[i + t] = (j + t);
            const unsigned char ch = bytes[i + t];
            buffer[j + t - s] = ch >= 0x20 && ch <= 0x7F ? ch : ' ';
        }
        i += n;
        j += n;
        if (i < runEnd) {
            starts[i] = j;
            return overflow(j + 1);
        }
    }
    starts[row.count] = j;
    row.SetCharColumns(starts, row.count + 1, j);
}

void CTextColumn::FormatUtf8Row(CDisplayRow& row, const unsigned char* bytes, std::int64_t s, unsigned char* buffer)
{
    const std::int64_t width = m_nWidth;
    // Characters of no cells let any number of bytes fit: the map grows as
    // the bytes are laid out.
    m_starts.clear();
    m_glyphs.clear();
    std::int64_t j = 0;    // the display column the next unit starts at
    std::int64_t last = 0; // where the unit before started
    std::int64_t i = 0;
    const auto finish = [&](std::int64_t tail) {
        row.SetCharColumns(m_starts.data(), static_cast<std::int64_t>(m_starts.size()), tail);
        row.SetGlyphs(m_glyphs);
    };
    while (i < row.count) {
        const unsigned char ch = bytes[i];
        const CharWidth::Char c = ch >= 0x80 ? CharWidth::Decode(bytes + i, row.count - i) : CharWidth::Char{};
        if (c.length > 0 && c.cells == 0) {
            // Drawn over the unit before; its bytes hit that unit's cells.
            m_starts.insert(m_starts.end(), static_cast<size_t>(c.length), last);
            if (last >= s && last - s < width)
                m_glyphs.push_back({static_cast<std::int32_t>(j - s), c.cp, 0});
            i += c.length;
            continue;
        }
        const std::int64_t end = ch == 0x09 ? j + m_nTabSize - j % m_nTabSize : j + (c.length > 0 ? c.cells : 1);
        if (end - s > width) {
            // It does not fit: it and every later byte start where it ends.
            row.overflow = 1;
            return finish(end);
        }
        const int length = c.length > 0 ? c.length : 1;
        m_starts.insert(m_starts.end(), static_cast<size_t>(length), j);
        // A character cut by the shift shows nothing of itself.
        if (j >= s) {
            if (c.length > 0)
                m_glyphs.push_back({static_cast<std::int32_t>(j - s), c.cp, c.cells});
            else if (ch >= 0x20 && ch <= 0x7F)
                buffer[j - s] = ch;
        }
        last = j;
        j = end;
        i += length;
    }
    m_starts.push_back(j);
    finish(j);
}

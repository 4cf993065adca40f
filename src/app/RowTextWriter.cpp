/*
 * Turns layout rows into lines of UTF-8 text. WriteRow lets the columns format into a row of byte
 * cells, then converts those by one of two ways: with separately placed characters through
 * WriteLine, or straight into the output buffer. Both get their space from Room, which flushes
 * when the buffer would overflow. The cell and character scratch space is reused from row to row.
 */
#include "app/RowTextWriter.h"

#include "engine/Column.h"
#include "engine/DisplayRow.h"
#include "engine/LineLayout.h"
#include "platform/GlyphTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
constexpr size_t kBufferSize = size_t{1} << 20;
constexpr size_t kComposeSlack = 4; // as the paint context gives a column
} // namespace

RowTextWriter::RowTextWriter(std::ostream& out, int columns)
    : m_out(out),
      m_nColumns(std::max(columns, 0)),
      m_cells(static_cast<size_t>(m_nColumns) + kComposeSlack),
      m_buffer(kBufferSize)
{
}

RowTextWriter::~RowTextWriter()
{
    // The last lines may still be in the buffer, so the stream must outlive the writer.
    Flush();
}

void RowTextWriter::Flush()
{
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_nUsed));
    m_nUsed = 0;
}

// Gives space for n bytes but does not count them: the caller adds what it wrote to m_nUsed. The
// pointer holds only until the next call, which may flush or reallocate.
char* RowTextWriter::Room(size_t n)
{
    if (m_nUsed + n > m_buffer.size()) {
        Flush();
        if (n > m_buffer.size())
            m_buffer.resize(n);
    }
    return m_buffer.data() + m_nUsed;
}

void RowTextWriter::WriteLine(std::string_view text)
{
    char* out = Room(text.size() + 1);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\n';
    m_nUsed += text.size() + 1;
}

void RowTextWriter::WriteRow(const CLineLayout& layout, CDisplayRow& row, int blankCells)
{
    unsigned char* const cells = m_cells.data();
    std::memset(cells, ' ', m_cells.size());
    long long formattedTo = 0; // the cells up to here hold their text
    for (const auto& column : layout.m_columns) {
        const int width = std::max(column->m_nWidth, 0);
        const long long start = column->m_nStart;
        // Start and end are clipped to the row: a column at -2 of width 10 fills cells 0 to 7,
        // taken from its composed text from byte 2 on.
        const long long first = std::max(start, 0LL);
        const long long last = std::min(start + width, static_cast<long long>(m_nColumns));
        if (first >= last)
            continue;
        // A column that begins left of formattedTo must take the other branch, since clearing the
        // slack here could wipe cells an earlier column has filled.
        if (first == start && last == start + width && start >= formattedTo) {
            // A column inside the row, right of those before it, formats
            // straight into its cells; what it writes into the slack after
            // them is cut, as a paint cuts it.
            column->FormatRow(row, layout.m_pData, layout.m_nShift, cells + start);
            std::memset(cells + last, ' ', kComposeSlack);
        } else {
            m_compose.assign(static_cast<size_t>(width) + kComposeSlack, ' ');
            column->FormatRow(row, layout.m_pData, layout.m_nShift, m_compose.data());
            std::memcpy(cells + first, m_compose.data() + (first - start), static_cast<size_t>(last - first));
        }
        formattedTo = std::max(formattedTo, last);
    }
    // Blanking comes after the formatting, which would otherwise fill these cells again.
    std::memset(cells, ' ', static_cast<size_t>(std::clamp(blankCells, 0, m_nColumns)));
    if (PlaceCharacters(layout, row)) {
        m_line.clear();
        GlyphTable::AppendCells(cells, m_nColumns, m_placed, m_line);
        WriteLine(m_line);
        return;
    }
    // Trailing blanks go, eight at a time where they can.
    size_t end = static_cast<size_t>(m_nColumns);
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    // With 20 columns and text in the first 3, end goes 20, 12, 4 here and the byte loop below
    // takes it to 3.
    for (std::uint64_t word = 0; end >= 8; end -= 8) {
        std::memcpy(&word, cells + end - 8, 8);
        if (word != kBlanks)
            break;
    }
    while (end > 0 && cells[end - 1] == ' ')
        --end;
    // Reserves three bytes for each cell and one for the newline; only the bytes really written
    // are counted below.
    char* out = Room(3 * end + 1);
    char* const stop = GlyphTable::WriteUtf8(cells, end, out);
    *stop = '\n';
    m_nUsed += static_cast<size_t>(stop - out) + 1;
}

bool RowTextWriter::PlaceCharacters(const CLineLayout& layout, const CDisplayRow& row)
{
    m_placed.clear();
    if (row.Glyphs().empty())
        return false;
    for (const auto& column : layout.m_columns) {
        if (!column->DrawsCharacters())
            continue;
        for (const CellGlyph& glyph : row.Glyphs()) {
            // Glyph cells count from their column's start: cell 3 of a column at 10 lands on 13.
            // The sum is made in 64 bits so that it cannot overflow an int.
            const long long at = std::int64_t{column->m_nStart} + glyph.cell;
            if (at >= 0 && at <= m_nColumns)
                m_placed.push_back({static_cast<int>(at), glyph.cp, glyph.cells});
        }
    }
    return !m_placed.empty();
}

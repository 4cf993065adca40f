/*
 * Records drawing calls in memory as a grid, so that what was drawn can be read back cell by cell
 * or as UTF-8 rows. The byte, background colour and text colour arrays have the same length and
 * are indexed by row * m_columns + column. Characters drawn by code point are kept apart, in a
 * list for each row, and only meet the bytes when RowText is called.
 */
#include "platform/TextGridDeviceContext.h"

#include "platform/GlyphTable.h"

#include <algorithm>

CTextGridDeviceContext::CTextGridDeviceContext(int columns, int rows)
    : m_columns(std::max(columns, 0)),
      m_rows(std::max(rows, 0)),
      m_bytes(static_cast<size_t>(m_columns) * m_rows, ' '),
      m_colours(m_bytes.size(), 0xFFFFFF),
      m_textColours(m_bytes.size(), 0x000000),
      m_characters(static_cast<size_t>(m_rows))
{
}

void CTextGridDeviceContext::DrawCharacter(int x, int y, char32_t cp, int cells)
{
    // A column equal to m_columns is let through: the character is recorded just after the last
    // cell, but the loop below then colours nothing.
    if (y < 0 || y >= m_rows || x < 0 || x > m_columns)
        return;
    m_characters[static_cast<size_t>(y)].push_back({x, cp, std::max(cells, 0)});
    // A combining mark of no cells colours the cell it sits in.
    const size_t row = static_cast<size_t>(y) * m_columns;
    // With 10 columns, x 9 and 2 cells, last is min(11, 10) = 10, so only column 9 is coloured and
    // the next row stays untouched.
    const int last = std::min(x + std::max(cells, 1), m_columns);
    for (int c = x; c < last; ++c)
        m_textColours[row + c] = m_text;
}

void CTextGridDeviceContext::TextOut(int x, int y, const unsigned char* text, int count)
{
    if (y < 0 || y >= m_rows)
        return;
    // Clips the text to the row: with 10 columns, x -2 and count 5, first is 0 and last is 3, so
    // text[2] to text[4] land in columns 0 to 2.
    const int first = std::max(x, 0);
    const int last = std::min(x + count, m_columns); // x + count is bounded by the pen limit
    if (first >= last)
        return;
    const size_t row = static_cast<size_t>(y) * m_columns;
    std::copy(text + (first - x), text + (last - x), m_bytes.begin() + static_cast<std::ptrdiff_t>(row + first));
    std::fill(m_textColours.begin() + static_cast<std::ptrdiff_t>(row + first),
              m_textColours.begin() + static_cast<std::ptrdiff_t>(row + last), m_text);
    if (m_opaque)
        std::fill(m_colours.begin() + static_cast<std::ptrdiff_t>(row + first),
                  m_colours.begin() + static_cast<std::ptrdiff_t>(row + last), m_background);
}

Size CTextGridDeviceContext::TextExtent(const unsigned char*, int count)
{
    return Size{count, 1};
}

void CTextGridDeviceContext::FillSolidRect(const Rect& rect, Colour colour)
{
    // Clipping first keeps the unchecked index below inside the array; right and bottom are
    // exclusive.
    const Rect r = rect.Intersect(Rect{0, 0, m_columns, m_rows});
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            m_colours[static_cast<size_t>(y) * m_columns + x] = colour;
}

// The caller keeps column and row inside the grid, since the index is not checked; the same holds
// for the two colour getters.
unsigned char CTextGridDeviceContext::ByteAt(int column, int row) const
{
    return m_bytes[static_cast<size_t>(row) * m_columns + column];
}

Colour CTextGridDeviceContext::ColourAt(int column, int row) const
{
    return m_colours[static_cast<size_t>(row) * m_columns + column];
}

Colour CTextGridDeviceContext::TextColourAt(int column, int row) const
{
    return m_textColours[static_cast<size_t>(row) * m_columns + column];
}

std::string CTextGridDeviceContext::RowText(int row) const
{
    const unsigned char* bytes = m_bytes.data() + static_cast<size_t>(row) * m_columns;
    std::string out;
    out.reserve(static_cast<size_t>(m_columns));
    const auto& characters = m_characters[static_cast<size_t>(row)];
    // A single recorded character sends the whole row through AppendCells; the trimming below
    // serves rows made of bytes alone.
    if (!characters.empty()) {
        GlyphTable::AppendCells(bytes, m_columns, characters, out);
        return out;
    }
    int end = m_columns;
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    GlyphTable::AppendUtf8(bytes, static_cast<size_t>(end), out);
    return out;
}

void CTextGridDeviceContext::Clear(Colour colour)
{
    std::fill(m_bytes.begin(), m_bytes.end(), static_cast<unsigned char>(' '));
    std::fill(m_colours.begin(), m_colours.end(), colour);
    std::fill(m_textColours.begin(), m_textColours.end(), Colour{0x000000});
    // Without this, characters drawn earlier would still turn up in RowText after the bytes are
    // blanked.
    for (auto& characters : m_characters)
        characters.clear();
}

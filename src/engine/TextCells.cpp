#include "engine/TextCells.h"

#include "engine/CharWidth.h"

#include <algorithm>

namespace {
constexpr unsigned char TAB = 0x09;
}

CTextCells::CTextCells(const unsigned char* data, const HighlightRange& row, int tabSize, bool utf8)
    : m_pData(data), m_row(row), m_nTabSize(std::max(tabSize, 1)), m_bUtf8(utf8)
{
}

CTextCells::Element CTextCells::ElementAt(std::int64_t p, std::int64_t pen, std::int64_t last) const
{
    const unsigned char byte = m_pData[p];
    if (byte == TAB)
        return {p + 1, {pen, m_nTabSize - pen % m_nTabSize}};
    if (!m_bUtf8 || byte < 0x80)
        return {p + 1, {pen, 1}};
    const CharWidth::Char c = CharWidth::Decode(m_pData + p, m_row.end - p);
    if (c.length == 0)
        return {p + 1, {pen, 1}};
    if (c.cells == 0)
        return {p + c.length, {last, 0}};
    return {p + c.length, {pen, c.cells}};
}

CTextCells::Span CTextCells::SpanOf(std::int64_t offset) const
{
    std::int64_t pen = 0;
    std::int64_t last = 0;
    for (std::int64_t p = m_row.first; p < m_row.end;) {
        const Element e = ElementAt(p, pen, last);
        if (offset < e.end)
            return e.span;
        if (e.span.cells > 0) {
            last = e.span.column;
            pen = e.span.column + e.span.cells;
        }
        p = e.end;
    }
    return {pen, 0};
}

std::int64_t CTextCells::ByteAt(std::int64_t column) const
{
    std::int64_t pen = 0;
    std::int64_t last = 0;
    for (std::int64_t p = m_row.first; p < m_row.end;) {
        const Element e = ElementAt(p, pen, last);
        if (e.span.cells > 0) {
            if (column < e.span.column + e.span.cells)
                return p;
            last = e.span.column;
            pen = e.span.column + e.span.cells;
        }
        p = e.end;
    }
    return std::max(m_row.end - 1, m_row.first);
}

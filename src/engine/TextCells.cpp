/*
 * Walks a row from its first byte to turn an offset into cells (SpanOf) or a column into an offset
 * (ByteAt). Both skip runs of one-cell bytes with PlainRunEnd and let ElementAt measure what stops
 * a run. They carry the next free column in `pen` and the start of the unit before in `last`, so
 * the two lookups agree.
 */
#include "engine/TextCells.h"

#include "engine/CharWidth.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned char TAB = 0x09;
}

CTextCells::CTextCells(const unsigned char* data, const HighlightRange& row, int tabSize, bool utf8)
    : m_pData(data), m_row(row), m_nTabSize(std::max(tabSize, 1)), m_bUtf8(utf8)
{
}

// Never returns less than p; p itself means that ElementAt has to take the byte there.
std::int64_t CTextCells::PlainRunEnd(std::int64_t p, std::int64_t limit) const
{
    limit = std::min(limit, m_row.end);
    if (!m_bUtf8) {
        const void* tab = std::memchr(m_pData + p, TAB, static_cast<size_t>(std::max<std::int64_t>(limit - p, 0)));
        return tab ? static_cast<const unsigned char*>(tab) - m_pData : std::max(limit, p);
    }
    while (p < limit && m_pData[p] != TAB && m_pData[p] < 0x80)
        ++p;
    return p;
}

CTextCells::Element CTextCells::ElementAt(std::int64_t p, std::int64_t pen, std::int64_t last) const
{
    const unsigned char byte = m_pData[p];
    // With tabs of 4 and the pen at 5, the tab takes 4 - 1 = 3 cells, up to column 8.
    if (byte == TAB)
        return {p + 1, {pen, m_nTabSize - pen % m_nTabSize}};
    if (!m_bUtf8 || byte < 0x80)
        return {p + 1, {pen, 1}};
    const CharWidth::Char c = CharWidth::Decode(m_pData + p, m_row.end - p);
    if (c.length == 0)
        return {p + 1, {pen, 1}};
    // The walkers leave pen and last alone after this, so several such characters in succession
    // share one start.
    if (c.cells == 0)
        return {p + c.length, {last, 0}};
    return {p + c.length, {pen, c.cells}};
}

CTextCells::Span CTextCells::SpanOf(std::int64_t offset) const
{
    std::int64_t pen = 0;
    std::int64_t last = 0;
    for (std::int64_t p = m_row.first; p < m_row.end;) {
        // Looking no further than the offset spares the rest of a long line.
        if (const std::int64_t run = PlainRunEnd(p, offset + 1); run > p) {
            if (offset < run)
                return {pen + std::max<std::int64_t>(offset - p, 0), 1};
            pen += run - p;
            last = pen - 1;
            p = run;
            continue;
        }
        // An offset inside a multi-byte character gets the whole character's span.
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
        // No more than a byte a cell up to the column is needed.
        if (const std::int64_t run = PlainRunEnd(p, p + std::max<std::int64_t>(column - pen, 0) + 1); run > p) {
            if (column < pen + (run - p))
                return p + std::max<std::int64_t>(column - pen, 0);
            pen += run - p;
            last = pen - 1;
            p = run;
            continue;
        }
        const Element e = ElementAt(p, pen, last);
        // A character of no cells is passed over: the column belongs to the unit under it.
        if (e.span.cells > 0) {
            if (column < e.span.column + e.span.cells)
                return p;
            last = e.span.column;
            pen = e.span.column + e.span.cells;
        }
        p = e.end;
    }
    // An empty row gives its first offset.
    return std::max(m_row.end - 1, m_row.first);
}

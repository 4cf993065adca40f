#pragma once

#include "engine/DisplayTypes.h"

#include <cstdint>

// Where the Text and Wrap columns draw the bytes of one row, in cells counted
// from the row's first byte, as CTextColumn lays them out however far the
// row reaches past the window: a tab up to the next tab stop, with utf8 a
// printable character over its 0, 1 or 2 cells (one of none drawn over the
// unit before it), any other byte one cell.
class CTextCells {
public:
    CTextCells(const unsigned char* data, const HighlightRange& row, int tabSize, bool utf8);

    struct Span {
        std::int64_t column = 0;
        std::int64_t cells = 0;
        bool operator==(const Span&) const = default;
    };
    // The cells of what starts at the byte; past the row, where the row ends.
    [[nodiscard]] Span SpanOf(std::int64_t offset) const;
    // The first byte of what is drawn over the column, or the row's last byte
    // where the row ends before the column.
    [[nodiscard]] std::int64_t ByteAt(std::int64_t column) const;

private:
    // One tab, character or other byte from p, the pen standing at `pen` and
    // the unit before having started at `last`.
    struct Element {
        std::int64_t end;
        Span span;
    };
    [[nodiscard]] Element ElementAt(std::int64_t p, std::int64_t pen, std::int64_t last) const;
    // The end of the bytes from p on, short of the limit, that take a cell
    // each: neither tabs nor, with utf8, bytes from 0x80 up. Long lines of
    // them are walked a run at a time.
    [[nodiscard]] std::int64_t PlainRunEnd(std::int64_t p, std::int64_t limit) const;

    const unsigned char* m_pData;
    HighlightRange m_row;
    std::int64_t m_nTabSize;
    bool m_bUtf8;
};

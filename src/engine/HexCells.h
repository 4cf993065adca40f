#pragma once

// Where the bytes of a Hex row sit in its column: three cells a byte (two
// digits and a blank), and, with groups, one blank more after every group of
// bytes but the last. A group blank belongs to the byte before it, as each
// byte's own blank does.
class CHexCells {
public:
    // A row of rowBytes bytes, grouped by `group` bytes; 0 for no groups.
    CHexCells(int rowBytes, int group) : m_nRowBytes(rowBytes), m_nGroup(group > 0 ? group : 0) {}

    [[nodiscard]] int RowBytes() const { return m_nRowBytes; }
    // The column's cells: the last byte's blank lies outside it.
    [[nodiscard]] int Width() const { return 3 * m_nRowBytes - 1 + GroupBlanksBefore(m_nRowBytes - 1); }
    // The first cell of byte i of the row.
    [[nodiscard]] int Start(int i) const { return 3 * i + GroupBlanksBefore(i); }
    // The byte of the row shown at a cell, 0 or more.
    [[nodiscard]] int ByteAt(int cell) const;
    // Whether the cell is the extra blank after a group.
    [[nodiscard]] bool IsGroupBlank(int cell) const;

private:
    [[nodiscard]] int GroupBlanksBefore(int i) const { return m_nGroup && i > 0 ? i / m_nGroup : 0; }

    int m_nRowBytes;
    int m_nGroup;
};

#pragma once

#include "platform/GlyphTable.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class CDisplayRow;
class CLineLayout;

// Writes a layout's data rows as the text a window of `columns` cells shows
// of them, straight into a large buffer that goes out in few writes. Each
// column formats its cells as it does for a paint, and the cells become UTF-8
// through the glyph table, trailing blanks removed, as a text grid would give
// them.
class RowTextWriter {
public:
    RowTextWriter(std::ostream& out, int columns);
    RowTextWriter(const RowTextWriter&) = delete;
    RowTextWriter& operator=(const RowTextWriter&) = delete;
    ~RowTextWriter();

    // Writes the text as one line.
    void WriteLine(std::string_view text);
    // Writes one data row of the layout, its first `blankCells` cells blank.
    void WriteRow(const CLineLayout& layout, CDisplayRow& row, int blankCells = 0);
    void Flush();

private:
    char* Room(size_t n);
    // The row's characters, placed on the grid's columns; false for none.
    bool PlaceCharacters(const CLineLayout& layout, const CDisplayRow& row);

    std::ostream& m_out;
    int m_nColumns;
    std::vector<unsigned char> m_cells;
    std::vector<unsigned char> m_compose;
    std::vector<char> m_buffer;
    std::vector<GlyphTable::PlacedCharacter> m_placed;
    std::string m_line;
    size_t m_nUsed = 0;
};

#pragma once

#include "engine/DisplayTypes.h"

#include <array>
#include <cstdint>
#include <optional>

class CDisplayRow;

// A range [start, end) of character positions relative to a column; empty when
// end <= start.
struct CharSpan {
    int start = 0;
    int end = 0;
    [[nodiscard]] bool IsEmpty() const { return end <= start; }
    bool operator==(const CharSpan&) const = default;
};

// One column of a display line. Used as it is, a blank column without bytes.
class CColumn {
public:
    CColumn(int width, int colour0, int colour1);
    CColumn(const CColumn&) = delete;
    CColumn& operator=(const CColumn&) = delete;
    virtual ~CColumn() = default;

    // The character positions of this column that show the bytes of the range
    // on this row.
    [[nodiscard]] virtual CharSpan HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const;
    // The byte of the row, counted from its first byte, shown at the position.
    [[nodiscard]] virtual std::optional<std::int64_t> CharToByte(const CDisplayRow& row, int position) const;
    // Writes the header text into a buffer holding m_nWidth blanks.
    virtual void FormatHeader(std::int64_t offset, std::int64_t shift, unsigned char* buffer) const;
    // Writes the row's text into a buffer holding m_nWidth blanks.
    virtual void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer);
    // Whether the column shows the row's bytes, and so their highlights.
    [[nodiscard]] virtual bool ShowsBytes() const { return false; }
    // Whether the row's characters (CellGlyph) are drawn over this column.
    [[nodiscard]] virtual bool DrawsCharacters() const { return false; }
    // The colour pair of piece 0 or piece 1 of this column on the row.
    [[nodiscard]] virtual int ColourIndex(const CDisplayRow& row, int piece) const;
    // How many leading characters form piece 0.
    [[nodiscard]] virtual int FirstPieceLength(const CDisplayRow& row) const;

    int m_nStart = 0;
    int m_nWidth;
    std::array<int, 2> m_colours;
};

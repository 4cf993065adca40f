#pragma once

#include "engine/Column.h"

#include <vector>

// The text of a line with tabs expanded; only the bytes 0x20-0x7F are drawn,
// every other byte is a blank, but for UTF-8 characters where asked for. It records where each byte starts on the row,
// counted before the horizontal shift, and marks rows that do not fit.
class CTextColumn : public CColumn {
public:
    CTextColumn(int width, int tabSize, int colour0 = 7, int colour1 = 2)
        : CColumn(width, colour0, colour1), m_nTabSize(tabSize < 1 ? 1 : tabSize)
    {
    }

    [[nodiscard]] CharSpan HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const override;
    [[nodiscard]] bool ShowsBytes() const override { return true; }
    [[nodiscard]] std::optional<std::int64_t> CharToByte(const CDisplayRow& row, int position) const override;
    void FormatHeader(std::int64_t offset, std::int64_t shift, unsigned char* buffer) const override;
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer) override;
    [[nodiscard]] bool DrawsCharacters() const override { return m_bUtf8; }

    int m_nTabSize;
    // Well-formed UTF-8 sequences of printable characters are drawn as such,
    // in the cells they take; other bytes from 0x80 up stay blanks.
    bool m_bUtf8 = false;

private:
    void FormatUtf8Row(CDisplayRow& row, const unsigned char* bytes, std::int64_t shift, unsigned char* buffer);

    std::vector<std::int64_t> m_starts; // scratch for one row's start columns
    std::vector<CellGlyph> m_glyphs;    // scratch for one row's characters
};

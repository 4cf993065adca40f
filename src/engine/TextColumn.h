#pragma once

#include <vector>

#include "engine/Column.h"

// The text of a line with tabs expanded; only the bytes 0x20-0x7F are drawn,
// every other byte is a blank. It records where each byte starts on the row,
// counted before the horizontal shift, and marks rows that do not fit.
class CTextColumn : public CColumn {
public:
    CTextColumn(int width, int tabSize, int colour0 = 7, int colour1 = 2)
        : CColumn(width, colour0, colour1), m_nTabSize(tabSize < 1 ? 1 : tabSize)
    {
    }

    [[nodiscard]] CharSpan HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const override;
    [[nodiscard]] std::optional<std::int32_t> CharToByte(const CDisplayRow& row, int position) const override;
    void FormatHeader(std::int32_t offset, std::int32_t shift, unsigned char* buffer) const override;
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int32_t shift, unsigned char* buffer) override;

    int m_nTabSize;

private:
    std::vector<std::int32_t> m_starts; // scratch for one row's start columns
};

#pragma once

#include "engine/Column.h"
#include "engine/HexCells.h"

// The bytes of a Hex row as two hexadecimal digits and a blank each, in groups
// with a blank more between them where the row is grouped.
class CHexColumn final : public CColumn {
public:
    // A column for rowWidth bytes, grouped by `group` bytes (0 for none); the
    // last byte's trailing blank lies outside it.
    explicit CHexColumn(int rowWidth, int group = 0) : CHexColumn(CHexCells(rowWidth, group)) {}

    [[nodiscard]] CharSpan HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const override;
    [[nodiscard]] bool ShowsBytes() const override { return true; }
    [[nodiscard]] std::optional<std::int64_t> CharToByte(const CDisplayRow& row, int position) const override;
    void FormatHeader(std::int64_t offset, std::int64_t shift, unsigned char* buffer) const override;
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer) override;
    [[nodiscard]] int ColourIndex(const CDisplayRow& row, int piece) const override;
    [[nodiscard]] int FirstPieceLength(const CDisplayRow& row) const override;

private:
    explicit CHexColumn(const CHexCells& cells) : CColumn(cells.Width(), 6, 2), m_cells(cells) {}

    CHexCells m_cells;
};

#pragma once

#include "engine/Column.h"

// The line number at the start of a line's first row; continuation rows of a
// wrapped line show none. The column is as wide as the data's largest line
// number needs, so that no number is cut.
class CLineNumberColumn final : public CColumn {
public:
    explicit CLineNumberColumn(std::int64_t largestLine);

    [[nodiscard]] std::optional<std::int64_t> CharToByte(const CDisplayRow& row, int position) const override;
    void FormatHeader(std::int64_t offset, std::int64_t shift, unsigned char* buffer) const override;
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer) override;
    [[nodiscard]] int ColourIndex(const CDisplayRow& row, int piece) const override;

    std::int64_t m_nLastLine = -1;
};

#pragma once

#include "engine/Column.h"

// The file offset of each row's first byte, in hexadecimal. The column is as
// wide as the data's largest offset needs, so that no offset is cut.
class COffsetColumn final : public CColumn {
public:
    explicit COffsetColumn(std::int64_t largestOffset);

    [[nodiscard]] std::optional<std::int64_t> CharToByte(const CDisplayRow& row, int position) const override;
    void FormatHeader(std::int64_t offset, std::int64_t shift, unsigned char* buffer) const override;
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer) override;
    [[nodiscard]] int ColourIndex(const CDisplayRow& row, int piece) const override;
};

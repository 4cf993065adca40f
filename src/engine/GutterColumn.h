#pragma once

#include "engine/Column.h"

// The last column of every line: '+' in its first cell marks a row whose text
// runs past the right edge of the text column.
class CGutterColumn final : public CColumn {
public:
    static constexpr int kWidth = 4;
    CGutterColumn() : CColumn(kWidth, 4, 4) {}
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer) override;
};

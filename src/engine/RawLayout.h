#pragma once

#include "engine/LineLayout.h"

// Raw mode: rows of m_nRowWidth bytes, each byte one character, after the
// row's offset. Hex mode shares its rows and stepping.
class CRawLayout : public CLineLayout {
public:
    using CLineLayout::CLineLayout;

    bool GoTo(DisplayPosition& pos, std::int64_t row) override;
    bool Move(DisplayPosition& pos, std::int64_t count) override;
    [[nodiscard]] HighlightRange RowAt(std::int64_t offset, std::int64_t count) const override;
    [[nodiscard]] std::int64_t TopOfRow(std::int64_t rowFirst) const override;
    [[nodiscard]] bool NumbersLines() const override { return false; }
    void BuildColumns() override;
    void BuildRows() override;

protected:
    // The offset of the data's last byte, -1 for no data.
    [[nodiscard]] std::int64_t LargestOffset() const { return std::int64_t{m_nLength} - 1; }
};

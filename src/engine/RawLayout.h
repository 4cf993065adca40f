#pragma once

#include "engine/BytesPerRow.h"
#include "engine/LineLayout.h"

#include <algorithm>

// Raw mode: rows of m_nRowWidth bytes, each byte one character, after the
// row's offset. Hex mode shares its rows and stepping.
class CRawLayout : public CLineLayout {
public:
    // Rows of bytesPerRow bytes, or as many as the window has room for with
    // BytesPerRow::kFit.
    CRawLayout(const unsigned char* data, std::int64_t length, int bytesPerRow = BytesPerRow::kFit)
        : CLineLayout(data, length), m_nBytesPerRow(bytesPerRow)
    {
    }

    bool GoTo(DisplayPosition& pos, std::int64_t row) override;
    bool Move(DisplayPosition& pos, std::int64_t count) override;
    [[nodiscard]] HighlightRange RowAt(std::int64_t offset, std::int64_t count) const override;
    [[nodiscard]] std::int64_t TopOfRow(std::int64_t rowFirst) const override;
    [[nodiscard]] bool NumbersLines() const override { return false; }
    // A shift moves every row's start by bytes: a byte in a column right of
    // the window comes onto it as the rows start later, one left of it, or
    // before the shift, as they start earlier.
    void ShowColumnOf(DisplayPosition& pos, std::int64_t offset) override;
    void BuildColumns() override;
    void BuildRows() override;

protected:
    // How many bytes from a row's start the window shows whole: fewer than a
    // row in a window narrower than a fixed row width.
    [[nodiscard]] virtual std::int64_t BytesOnView() const;
    // The offset of the data's last byte, -1 for no data.
    [[nodiscard]] std::int64_t LargestOffset() const { return std::int64_t{m_nLength} - 1; }
    // The fixed row width, or the one that fits room for `fitting` bytes
    // (at least one).
    [[nodiscard]] int RowWidthFor(int fitting) const
    {
        return m_nBytesPerRow > 0 ? m_nBytesPerRow : std::max(fitting, 1);
    }

    const int m_nBytesPerRow;
};

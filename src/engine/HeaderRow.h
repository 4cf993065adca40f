/*
 * Declares the row that paints the layout's column headings and leaves the data and the highlights
 * passed to it unused.
 */
#pragma once

#include "engine/DisplayRow.h"

// Row 0: the column headings, on light yellow.
class CHeaderRow final : public CDisplayRow {
public:
    explicit CHeaderRow(CLineLayout* owner) : CDisplayRow(owner) { colourIndex = 3; }

    [[nodiscard]] std::optional<std::int64_t> OffsetAt(int position) const override;
    void Paint(CPaintContext& pc, const unsigned char* data, std::int64_t shift,
               const HighlightRange* highlights) override;
};

#pragma once

#include "engine/DisplayRow.h"

// A row past the end of the data: blank cells in the row's own colour.
class CEmptyRow final : public CDisplayRow {
public:
    CEmptyRow(CLineLayout* owner, int colour) : CDisplayRow(owner) { colourIndex = colour; }

    void Paint(CPaintContext& pc, const unsigned char* data, std::int64_t shift,
               const HighlightRange* highlights) override;
};

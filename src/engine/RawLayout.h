#pragma once

#include "engine/LineLayout.h"

// Raw mode: rows of m_nRowWidth bytes, each byte one character, after the
// row's offset. Hex mode shares its rows and stepping.
class CRawLayout : public CLineLayout {
public:
    using CLineLayout::CLineLayout;

    bool GoTo(DisplayPosition& pos, std::int32_t row) override;
    bool Move(DisplayPosition& pos, std::int32_t count) override;
    void BuildColumns() override;
    void BuildRows() override;
};

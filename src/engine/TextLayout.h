#pragma once

#include "engine/LineLayout.h"

// Text mode: one row per line, cut at the right edge of the text column.
// Wrap mode derives from it and breaks lines into rows instead.
class CTextLayout : public CLineLayout {
public:
    using CLineLayout::CLineLayout;

    bool GoTo(DisplayPosition& pos, std::int64_t lineIndex) override;
    bool Move(DisplayPosition& pos, std::int64_t count) override;
    void BuildColumns() override;
    void BuildRows() override;
    void SetTabSize(int tabSize) override { m_nTabSize = tabSize; }

    int m_nTabSize = 1;

protected:
    void BuildTextRows(bool wrap);
    void AddTextColumns(bool wrap);
};

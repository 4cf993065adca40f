#pragma once

#include "engine/TextLayout.h"

// Wrap mode: lines broken into rows of at most the text column's width.
class CWrapLayout final : public CTextLayout {
public:
    using CTextLayout::CTextLayout;

    bool Move(DisplayPosition& pos, std::int64_t count) override;
    void BuildColumns() override;
    void BuildRows() override;

private:
    [[nodiscard]] std::int64_t StepRows(std::int64_t start, std::int64_t n) const override;
    [[nodiscard]] std::int64_t RowEnd(std::int64_t first) const override;
    // Steps back from the end of the data over the rows of the window.
    [[nodiscard]] std::int64_t FindMaxTop() const override;
};

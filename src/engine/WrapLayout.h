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
    // Steps back from the end of the data over the rows of the window.
    [[nodiscard]] std::int64_t FindMaxTop() const override;
};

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
    [[nodiscard]] HighlightRange RowAt(std::int64_t offset, std::int64_t count) const override;
    // Over the same cell column: what the window draws there.
    [[nodiscard]] std::int64_t ByteAlignedWith(std::int64_t offset, const HighlightRange& own,
                                               const HighlightRange& target) const override;
    // The shift in cells that takes the byte's character just inside the text
    // column, as a text editor scrolls to its cursor.
    void ShowColumnOf(DisplayPosition& pos, std::int64_t offset) override;

    int m_nTabSize = 1;

protected:
    // The change of offset for n rows from a row's first byte (0: to the first
    // byte of the row holding start), and the end of the row starting at first.
    [[nodiscard]] virtual std::int64_t StepRows(std::int64_t start, std::int64_t n) const;
    [[nodiscard]] virtual std::int64_t RowEnd(std::int64_t first) const;
    void BuildTextRows(bool wrap);
    // The first byte of what the offset is drawn as: its whole character in UTF-8.
    [[nodiscard]] std::int64_t UnitFirst(std::int64_t offset) const;
    void AddTextColumns(bool wrap);
};

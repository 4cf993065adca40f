#pragma once

#include "platform/ViewWindow.h"

#include <string>

// A window of one-pixel cells, as large as the grid it is drawn into.
class CGridWindow final : public CViewWindow {
public:
    CGridWindow(int cols, int rows) : m_cols(cols), m_rows(rows) {}
    [[nodiscard]] Rect ClientRect() const override { return Rect{0, 0, m_cols, m_rows}; }
    void InvalidateAll() override {}
    void SetScrollBar(ScrollBarKind, const ScrollBarState&) override {}
    [[nodiscard]] Colour WindowColour() const override { return 0xFFFFFF; }
    bool SetClipboardText(const std::string&) override { return false; }

private:
    int m_cols;
    int m_rows;
};

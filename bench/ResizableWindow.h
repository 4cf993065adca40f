#pragma once

#include "platform/ViewWindow.h"

#include <string>

// A window of 80 rows of 16 pixels whose width in cells of 8 pixels is set
// from outside, as a resize changes it. It shows nothing.
class CResizableWindow final : public CViewWindow {
public:
    [[nodiscard]] Rect ClientRect() const override { return {0, 0, m_columns * 8, 80 * 16}; }
    void InvalidateAll() override {}
    void SetScrollBar(ScrollBarKind, const ScrollBarState&) override {}
    [[nodiscard]] Colour WindowColour() const override { return 0xFFFFFF; }
    bool SetClipboardText(const std::string&) override { return false; }

    void SetColumns(int columns) { m_columns = columns; }
    [[nodiscard]] int Columns() const { return m_columns; }

private:
    int m_columns = 250;
};

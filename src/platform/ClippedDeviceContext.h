#pragma once

#include "platform/DeviceContext.h"

// Passes drawing on to another device context, keeping it inside a rectangle
// of whole character cells: a run of text loses the cells that would cross
// the rectangle's left or right edge, and is left out when its row would
// cross the top or the bottom; a fill is cut to the rectangle; a character
// that would cross an edge is left out. A printed page draws its rows through
// one, so that nothing of them, background or text, runs past the page.
class CClippedDeviceContext final : public CDeviceContext {
public:
    // `cells` has exclusive right and bottom edges; `cell` is the size of one
    // character cell.
    CClippedDeviceContext(CDeviceContext& target, const Rect& cells, Size cell);

    void TextOut(int x, int y, const unsigned char* text, int count) override;
    [[nodiscard]] Size TextExtent(const unsigned char* text, int count) override;
    void FillSolidRect(const Rect& rect, Colour colour) override;
    void SetBkColor(Colour colour) override;
    void SetTextColor(Colour colour) override;
    void SetBkOpaque(bool opaque) override;
    void DrawCharacter(int x, int y, char32_t cp, int cells) override;

private:
    [[nodiscard]] bool RowInside(int y) const;

    CDeviceContext& m_target;
    Rect m_cells;
    Size m_cell;
};

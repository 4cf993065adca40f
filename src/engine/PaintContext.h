#pragma once

#include "platform/DeviceContext.h"

#include <vector>

// The state of one painting pass, on the screen or on a printed page.
class CPaintContext {
public:
    // The pen never moves further right than this within a header or data row.
    static constexpr int kMaxPenX = 10000;

    explicit CPaintContext(CDeviceContext& dc) : cdc(&dc) {}

    // Makes entry colourSet of the pair the current background colour.
    void SelectColour(int pair);
    // Draws text at the pen, then moves the pen right by whole cells.
    void DrawPiece(const unsigned char* text, int length);
    void ExtendPainted(int cx, int cy);
    // Fills from the pen to (right, bottom) with the current colour when that
    // rectangle is not empty and meets the clip rectangle.
    void FillGap(int right, int bottom);

    // A buffer of `width` blanks for composing a column's text, with a few
    // cells of slack for columns that write one cell past their width.
    unsigned char* Compose(int width);

    CDeviceContext* cdc;
    Rect clip;
    int x = 0;
    int y = 0;
    int charWidth = 1;
    int rowHeight = 1;
    std::vector<unsigned char> spaces;
    int maxX = 0;
    int maxY = 0;
    bool fillGaps = true;
    Colour colour = 0xFFFFFF;
    int colourSet = 0;

private:
    std::vector<unsigned char> m_compose;
};

/*
 * Paints a row past the data as spaces, drawing no more cells than reach the clip's right edge but
 * moving the pen by the row's full width.
 */
#include "engine/EmptyRow.h"

#include "engine/PaintContext.h"

#include <algorithm>

void CEmptyRow::Paint(CPaintContext& pc, const unsigned char*, std::int64_t, const HighlightRange*)
{
    pc.SelectColour(ColourIndex(nullptr, 0));
    const long long room = static_cast<long long>(pc.clip.right) - pc.x;
    // Rounds up so a partly visible cell is covered: 100 pixels at 8 per cell give 13.
    const int n = static_cast<int>(std::max<long long>(1, (room + pc.charWidth - 1) / pc.charWidth));
    pc.spaces.assign(static_cast<size_t>(n), ' ');
    const int drawn = std::min(width, n);
    if (drawn > 0) {
        pc.cdc->TextOut(pc.x, pc.y, pc.spaces.data(), drawn);
        const Size extent = pc.cdc->TextExtent(pc.spaces.data(), drawn);
        pc.ExtendPainted(extent.cx, extent.cy);
    }
    pc.x += pc.charWidth * width;
}

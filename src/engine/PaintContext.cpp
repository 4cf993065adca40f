/*
 * Carries the pen, the current colour and the painted extent through a painting pass. SelectColour
 * comes before FillGap, which fills with the colour it stored; DrawPiece moves the pen from which
 * the next piece or gap starts.
 */
#include "engine/PaintContext.h"

#include "engine/ColourTable.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kComposeSlack = 4;
}

void CPaintContext::SelectColour(int pair)
{
    colour = ColourTable::Entry(pair, colourSet);
    cdc->SetBkColor(colour);
}

void CPaintContext::DrawPiece(const unsigned char* text, int length)
{
    if (length <= 0)
        return;
    cdc->TextOut(x, y, text, length);
    const Size extent = cdc->TextExtent(text, length);
    ExtendPainted(extent.cx, extent.cy);
    // The pen moves by cells, not by the measured extent, and the sum is taken in 64 bits so that
    // a long text reaches the limit without overflowing int.
    const long long next = static_cast<long long>(x) + static_cast<long long>(length) * charWidth;
    x = static_cast<int>(std::min<long long>(next, kMaxPenX));
}

void CPaintContext::ExtendPainted(int cx, int cy)
{
    maxX = std::max(maxX, x + cx);
    maxY = std::max(maxY, y + cy);
}

void CPaintContext::FillGap(int right, int bottom)
{
    if (right <= x || bottom <= y)
        return;
    const Rect gap{x, y, right, bottom};
    if (gap.Intersect(clip).IsEmpty())
        return;
    cdc->FillSolidRect(gap, colour);
}

unsigned char* CPaintContext::Compose(int width)
{
    // A negative width counts as 0, which still leaves the slack.
    const size_t needed = static_cast<size_t>(std::max(width, 0)) + kComposeSlack;
    if (m_compose.size() < needed)
        m_compose.resize(needed);
    std::memset(m_compose.data(), ' ', needed);
    return m_compose.data();
}

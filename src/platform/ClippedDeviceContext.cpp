/*
 * Text and characters are clipped by whole cells and fills by the rectangle before they reach the
 * target, while colours, background mode and measuring go straight through, so the drawing state
 * is the target's own.
 */
#include "platform/ClippedDeviceContext.h"

#include <algorithm>

// At least 1 each way, since TextOut divides by the width.
CClippedDeviceContext::CClippedDeviceContext(CDeviceContext& target, const Rect& cells, Size cell)
    : m_target(target), m_cells(cells), m_cell{std::max(cell.cx, 1), std::max(cell.cy, 1)}
{
}

bool CClippedDeviceContext::RowInside(int y) const
{
    // Widened so that a y near the int limit cannot overflow.
    return y >= m_cells.top && static_cast<long long>(y) + m_cell.cy <= m_cells.bottom;
}

void CClippedDeviceContext::TextOut(int x, int y, const unsigned char* text, int count)
{
    if (count <= 0 || !RowInside(y))
        return;
    const long long left = x;
    // The first cell that starts at the left edge or after it, and the end of
    // the last one that ends at the right edge or before it.
    const long long skip = left < m_cells.left ? (m_cells.left - left + m_cell.cx - 1) / m_cell.cx : 0;
    // With x 5, edges 10 and 50 and cells 8 wide, skip is 12 / 8 = 1 and fit is 45 / 8 = 5: cells
    // 1 to 4 are drawn from 13.
    const long long fit = (m_cells.right - left) / m_cell.cx;
    const long long end = std::min<long long>(count, fit);
    // Also catches a run starting beyond the right edge, where fit is 0 or negative.
    if (end <= skip)
        return;
    m_target.TextOut(static_cast<int>(left + skip * m_cell.cx), y, text + skip, static_cast<int>(end - skip));
}

Size CClippedDeviceContext::TextExtent(const unsigned char* text, int count)
{
    return m_target.TextExtent(text, count);
}

void CClippedDeviceContext::FillSolidRect(const Rect& rect, Colour colour)
{
    const Rect inside = rect.Intersect(m_cells);
    if (!inside.IsEmpty())
        m_target.FillSolidRect(inside, colour);
}

void CClippedDeviceContext::SetBkColor(Colour colour)
{
    m_target.SetBkColor(colour);
}

void CClippedDeviceContext::SetTextColor(Colour colour)
{
    m_target.SetTextColor(colour);
}

void CClippedDeviceContext::SetBkOpaque(bool opaque)
{
    m_target.SetBkOpaque(opaque);
}

void CClippedDeviceContext::DrawCharacter(int x, int y, char32_t cp, int cells)
{
    // A mark of no cells still passes with x exactly on the right edge.
    if (!RowInside(y) || x < m_cells.left ||
        static_cast<long long>(x) + static_cast<long long>(cells) * m_cell.cx > m_cells.right)
        return;
    m_target.DrawCharacter(x, y, cp, cells);
}

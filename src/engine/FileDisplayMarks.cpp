// The selection and the bookmarks of a file display.

#include "engine/FileDisplay.h"

#include "platform/ViewWindow.h"

#include <algorithm>
#include <iterator>

// Holds the selection as two byte offsets, an anchor and an end that may lie on either side of it,
// both -1 when cleared. A press sets both from the layout's hit test; dragging and extending then
// move only the end, and copying puts the two in order. Bookmarks are sorted offsets of the
// display's top, and stepping through them wraps round.
void CFileDisplay::ClearSelection()
{
    m_nSelAnchor = -1;
    m_nSelEnd = -1;
    Invalidate();
}

void CFileDisplay::BeginSelection(int x, int y)
{
    m_nSelAnchor = -1;
    m_nSelEnd = -1;
    if (m_pLayout) {
        if (const auto offset = m_pLayout->HitTest(x, y))
            m_nSelAnchor = m_nSelEnd = *offset;
    }
    Invalidate();
}

void CFileDisplay::DragSelection(int x, int y)
{
    if (!m_pLayout)
        return;
    const auto offset = m_pLayout->HitTest(x, y);
    // A drag that stays on the same byte needs no repaint.
    if (!offset || *offset == m_nSelEnd)
        return;
    m_nSelEnd = *offset;
    Invalidate();
}

std::string CFileDisplay::SelectedText() const
{
    if (!HasSelection() || !m_pData)
        return {};
    const std::int32_t first = std::min(m_nSelAnchor, m_nSelEnd);
    // Both ends are included: anchor 9 and end 4 give bytes 4 to 9, but with a length of 8 the
    // last is cut to 7.
    const std::int32_t last = std::min(std::max(m_nSelAnchor, m_nSelEnd), m_nLength - 1);
    if (first > last)
        return {};
    return std::string(reinterpret_cast<const char*>(m_pData + first), static_cast<size_t>(last - first + 1));
}

void CFileDisplay::CopySelection()
{
    if (!HasSelection())
        return;
    // A clipboard that cannot be taken leaves everything as it was.
    (void)m_pView->SetClipboardText(SelectedText());
}

bool CFileDisplay::GetCellInfo(int x, int y, Rect& cell, std::string& text) const
{
    const Rect client = m_pView->ClientRect();
    if (!m_pLayout || x < client.left || x >= client.right || y < client.top || y >= client.bottom)
        return false;
    return m_pLayout->GetCellInfo(x, y, cell, text);
}

std::string CFileDisplay::GetPaneText(int pane)
{
    return std::to_string(pane);
}

void CFileDisplay::ExtendSelection(int delta)
{
    if (!HasSelection())
        return;
    // Summed in 64 bits so a large delta cannot overflow before the clamp; with length 10, end 8
    // and delta 5 give 13, cut to 9.
    const std::int64_t end = std::int64_t{m_nSelEnd} + delta;
    m_nSelEnd = static_cast<std::int32_t>(std::clamp<std::int64_t>(end, 0, std::max(m_nLength - 1, 0)));
    Invalidate();
}

void CFileDisplay::ToggleBookmark()
{
    const std::int32_t top = TopOffset();
    if (!m_bookmarks.erase(top))
        m_bookmarks.insert(top);
    Invalidate();
}

void CFileDisplay::NextBookmark()
{
    if (!HasBookmarks())
        return;
    // Strictly after the top, so a bookmark at the top itself is passed over.
    auto next = m_bookmarks.upper_bound(TopOffset());
    if (next == m_bookmarks.end())
        next = m_bookmarks.begin();
    MoveToBookmark(*next);
}

void CFileDisplay::PreviousBookmark()
{
    if (!HasBookmarks())
        return;
    const auto atOrAfter = m_bookmarks.lower_bound(TopOffset());
    const auto previous = atOrAfter == m_bookmarks.begin() ? std::prev(m_bookmarks.end()) : std::prev(atOrAfter);
    MoveToBookmark(*previous);
}

void CFileDisplay::ClearBookmarks()
{
    m_bookmarks.clear();
    Invalidate();
}

void CFileDisplay::MoveToBookmark(std::int32_t offset)
{
    // Comes first because m_pLayout may still be null here, and the move uses it unchecked.
    EnsureLayout();
    m_pLayout->MoveTo(m_pos, offset);
    Invalidate();
}

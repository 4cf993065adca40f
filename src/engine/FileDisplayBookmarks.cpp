// The bookmarks of a file display.

#include "engine/FileDisplay.h"

#include <iterator>

// Keeps bookmarks as offsets of the display's top in sorted order, so a step looks up the
// neighbour of the current top, wraps round at either end and moves the layout there.
void CFileDisplay::ToggleBookmark()
{
    const std::int64_t top = TopOffset();
    if (!m_bookmarks.erase(top))
        m_bookmarks.insert(top);
    Invalidate();
}

void CFileDisplay::NextBookmark()
{
    if (!HasBookmarks())
        return;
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
    // The first bookmark has no predecessor to step to: with 10 and 50 marked and the top at 10,
    // this wraps to 50.
    const auto previous = atOrAfter == m_bookmarks.begin() ? std::prev(m_bookmarks.end()) : std::prev(atOrAfter);
    MoveToBookmark(*previous);
}

void CFileDisplay::ClearBookmarks()
{
    m_bookmarks.clear();
    Invalidate();
}

void CFileDisplay::MoveToBookmark(std::int64_t offset)
{
    EnsureLayout();
    m_pLayout->MoveTo(m_pos, offset);
    Invalidate();
}

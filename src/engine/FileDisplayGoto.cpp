// Goto of a file display: the line or row at the top.

#include "engine/FileDisplay.h"

#include <algorithm>

std::int64_t CFileDisplay::GetTopLine() const
{
    return m_pLayout ? m_pLayout->m_nTopLine : m_pos.nLine;
}

void CFileDisplay::GotoLine(std::int64_t n)
{
    EnsureLayout();
    switch (m_nMode) {
    case DisplayMode::Raw:
    case DisplayMode::Hex:
        m_pLayout->GoTo(m_pos, n);
        break;
    case DisplayMode::Text:
    case DisplayMode::Wrap:
        // The start of line n, however many rows the lines before it wrap
        // into; line 1 for anything below it.
        m_pLayout->GoTo(m_pos, std::max<std::int64_t>(n, 1) - 1);
        break;
    }
}

// Goto of a file display: the line or row at the top, or the row of an offset.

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

void CFileDisplay::GotoOffset(std::int64_t offset)
{
    if (m_nLength <= 0)
        return;
    offset = std::clamp<std::int64_t>(offset, 0, m_nLength - 1);
    m_pos.nShift = 0;
    EnsureLayout();
    SettleLayout(); // the rows are cut without the shift that was
    m_pLayout->MoveTo(m_pos, m_pLayout->TopOfRow(m_pLayout->RowAt(offset, 0).first));
    m_nSelAnchor = m_nSelEnd = offset;
    KeepSelectionOnWholeCharacters();
    Invalidate();
}

// The selection of a file display: made with the mouse and the keys, kept
// on whole characters in UTF-8 text, and copied.

#include "engine/CharacterUnit.h"
#include "engine/FileDisplay.h"
#include "platform/ViewWindow.h"

#include <algorithm>
#include <cstdlib>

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
    KeepSelectionOnWholeCharacters();
    Invalidate();
}

void CFileDisplay::DragSelection(int x, int y)
{
    if (!m_pLayout)
        return;
    const auto offset = m_pLayout->HitTest(x, y);
    if (!offset)
        return;
    const std::int64_t anchor = m_nSelAnchor;
    const std::int64_t end = m_nSelEnd;
    m_nSelEnd = *offset;
    KeepSelectionOnWholeCharacters();
    if (m_nSelAnchor != anchor || m_nSelEnd != end)
        Invalidate();
}

bool CFileDisplay::SelectsWholeCharacters() const
{
    return m_bUtf8 && (m_nMode == DisplayMode::Text || m_nMode == DisplayMode::Wrap);
}

std::int64_t CFileDisplay::SelectionOrTopStart() const
{
    return HasSelection() ? SelectionRange().first : TopOffset();
}

HighlightRange CFileDisplay::SelectionRange() const
{
    if (!HasSelection())
        return {};
    HighlightRange range{std::min(m_nSelAnchor, m_nSelEnd), std::max(m_nSelAnchor, m_nSelEnd) + 1};
    // A selection made in another mode may end inside a character: what is
    // highlighted and copied here is the whole of it.
    if (SelectsWholeCharacters()) {
        range.first = CharacterUnitAt(m_pData, m_nLength, range.first).first;
        range.end = CharacterUnitAt(m_pData, m_nLength, range.end - 1).end;
    }
    return range;
}

// The end that lies further on is the last byte of its character, the other
// one the first byte of its own, so that the selection reads the same in
// every mode and a drag back past the anchor keeps the anchor's character.
void CFileDisplay::KeepSelectionOnWholeCharacters()
{
    if (!HasSelection() || !SelectsWholeCharacters())
        return;
    const HighlightRange anchor = CharacterUnitAt(m_pData, m_nLength, m_nSelAnchor);
    const HighlightRange end = CharacterUnitAt(m_pData, m_nLength, m_nSelEnd);
    const bool forward = m_nSelEnd >= m_nSelAnchor;
    m_nSelAnchor = forward ? anchor.first : anchor.end - 1;
    m_nSelEnd = forward ? end.end - 1 : end.first;
}

std::string CFileDisplay::SelectedText() const
{
    const HighlightRange range = SelectionRange();
    if (!m_pData)
        return {};
    const std::int64_t first = range.first;
    const std::int64_t end = std::min(range.end, m_nLength);
    if (first >= end)
        return {};
    return std::string(reinterpret_cast<const char*>(m_pData + first), static_cast<size_t>(end - first));
}

void CFileDisplay::CopySelection()
{
    if (!HasSelection())
        return;
    // A clipboard that cannot be taken leaves everything as it was.
    (void)m_pView->SetClipboardText(SelectedText());
}

void CFileDisplay::ExtendSelection(int delta)
{
    if (!HasSelection())
        return;
    const std::int64_t last = std::max<std::int64_t>(m_nLength - 1, 0);
    if (!SelectsWholeCharacters()) {
        const std::int64_t end = std::int64_t{m_nSelEnd} + delta;
        m_nSelEnd = std::clamp<std::int64_t>(end, 0, last);
        Invalidate();
        return;
    }
    // A character at a time: onto the byte after the end's character, or onto
    // the last byte of the one before it.
    for (std::int64_t steps = std::abs(std::int64_t{delta}); steps > 0; --steps) {
        const HighlightRange unit = CharacterUnitAt(m_pData, m_nLength, m_nSelEnd);
        const std::int64_t before = m_nSelEnd;
        m_nSelEnd = std::clamp<std::int64_t>(delta > 0 ? unit.end : unit.first - 1, 0, last);
        KeepSelectionOnWholeCharacters();
        if (m_nSelEnd == before)
            break; // at an end of the data
    }
    Invalidate();
}

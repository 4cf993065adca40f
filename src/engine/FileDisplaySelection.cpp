// The selection of a file display: made with the mouse and the keys, kept
// on whole characters in UTF-8 text, and copied.

#include "engine/CharacterUnit.h"
#include "engine/FileDisplay.h"
#include "engine/HexText.h"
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

std::int64_t CFileDisplay::SelectionLength() const
{
    const HighlightRange range = SelectionRange();
    if (!m_pData || !HasSelection())
        return 0;
    return std::max<std::int64_t>(std::min(range.end, m_nLength) - range.first, 0);
}

void CFileDisplay::CopySelection()
{
    if (!HasSelection())
        return;
    // A clipboard that cannot be taken leaves everything as it was.
    (void)m_pView->SetClipboardText(SelectedText());
}

void CFileDisplay::CopySelectionAsHex()
{
    const std::int64_t count = SelectionLength();
    if (count <= 0)
        return;
    const std::int64_t first = SelectionRange().first;
    (void)m_pView->SetClipboardText(ToHexText(m_pData + first, static_cast<std::size_t>(count)));
}

void CFileDisplay::SelectAll()
{
    if (m_nLength <= 0) {
        ClearSelection();
        return;
    }
    m_nSelAnchor = 0;
    m_nSelEnd = m_nLength - 1;
    KeepSelectionOnWholeCharacters();
    Invalidate();
}

std::int64_t CFileDisplay::TopRowFirstByte() const
{
    if (m_pLayout) {
        for (const auto& row : m_pLayout->m_rows) {
            if (row->count > 0)
                return row->offset;
        }
    }
    return std::clamp<std::int64_t>(m_pos.nOffset, 0, m_nLength);
}

bool CFileDisplay::StartSelectionAtTop()
{
    if (HasSelection())
        return false;
    if (m_nLength > 0) {
        m_nSelAnchor = m_nSelEnd = std::clamp<std::int64_t>(TopRowFirstByte(), 0, m_nLength - 1);
        KeepSelectionOnWholeCharacters();
        Invalidate();
    }
    return true;
}

void CFileDisplay::KeepSelectionEndOnView()
{
    SettleLayout();
    // Sideways first: in Raw and Hex mode that moves the rows' starts.
    const DisplayPosition before = m_pos;
    m_pLayout->ShowColumnOf(m_pos, m_nSelEnd);
    if (m_pos != before)
        SettleLayout();
    const CLineLayout& layout = *m_pLayout;
    // The header row and the data rows below it that the window shows whole;
    // at least one of them however small the window.
    const int whole = std::max(m_pView->ClientRect().bottom / std::max(m_nCharHeight, 1), 2);
    std::int64_t firstShown = -1;
    std::int64_t lastShown = -1;
    for (int i = 0; i < std::min(whole, layout.m_nRows); ++i) {
        const CDisplayRow& row = *layout.m_rows[static_cast<size_t>(i)];
        if (row.count <= 0)
            continue;
        if (firstShown < 0)
            firstShown = row.offset;
        lastShown = row.offset;
    }
    const std::int64_t endRow = layout.RowAt(m_nSelEnd, 0).first;
    if (firstShown >= 0 && endRow >= firstShown && endRow <= lastShown)
        return;
    // Above the window its row comes to the top, below it to the bottom.
    const bool above = firstShown < 0 || endRow < firstShown;
    const std::int64_t top = above ? endRow : layout.RowAt(m_nSelEnd, 2 - whole).first;
    m_pLayout->MoveTo(m_pos, m_pLayout->TopOfRow(top));
    SettleLayout();
    Invalidate();
}

void CFileDisplay::ExtendSelectionByRows(std::int64_t rows)
{
    if (StartSelectionAtTop())
        return;
    EnsureLayout();
    const HighlightRange own = m_pLayout->RowAt(m_nSelEnd, 0);
    const HighlightRange target = m_pLayout->RowAt(m_nSelEnd, rows);
    if (target == own && rows != 0) {
        // No row further that way: the end goes to the data's first or last byte.
        m_nSelEnd = rows < 0 ? 0 : m_nLength - 1;
    } else {
        m_nSelEnd = m_pLayout->ByteAlignedWith(m_nSelEnd, own, target);
    }
    KeepSelectionOnWholeCharacters();
    KeepSelectionEndOnView();
    Invalidate();
}

void CFileDisplay::ExtendSelectionByPages(std::int64_t pages)
{
    EnsureLayout();
    const std::int64_t page = std::max(m_pLayout->m_nRows - 1, 1);
    std::int64_t rows = 0;
    if (__builtin_mul_overflow(pages, page, &rows))
        rows = pages < 0 ? -m_nLength : m_nLength;
    ExtendSelectionByRows(rows);
}

void CFileDisplay::ExtendSelection(int delta)
{
    if (StartSelectionAtTop())
        return;
    const std::int64_t last = std::max<std::int64_t>(m_nLength - 1, 0);
    if (!SelectsWholeCharacters()) {
        const std::int64_t end = std::int64_t{m_nSelEnd} + delta;
        m_nSelEnd = std::clamp<std::int64_t>(end, 0, last);
        KeepSelectionEndOnView();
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
    KeepSelectionEndOnView();
    Invalidate();
}

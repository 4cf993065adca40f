// What a file display tells about a cell (its tool tip) and its status panes.

#include "engine/FileDisplay.h"
#include "engine/LineFeedMemo.h"
#include "platform/LineFeedIndex.h"
#include "platform/ViewWindow.h"

#include <algorithm>

bool CFileDisplay::GetCellInfo(int x, int y, Rect& cell, std::string& text) const
{
    const Rect client = m_pView->ClientRect();
    if (!m_pLayout || x < client.left || x >= client.right || y < client.top || y >= client.bottom)
        return false;
    return m_pLayout->GetCellInfo(x, y, cell, text);
}

std::string CFileDisplay::GetPaneText(int pane) const
{
    const PaneTexts texts = MakePaneTexts(Facts());
    switch (pane) {
    case 1:
        return texts.top;
    case 2:
        return texts.selection;
    case 3:
        return texts.file;
    default:
        return {};
    }
}

// Asked at every update of the status bar: the lines are those counted
// already, never counted here.
PaneFacts CFileDisplay::Facts() const
{
    PaneFacts facts;
    facts.mode = m_nMode;
    facts.topOffset = TopOffset();
    facts.topLine = GetTopLine();
    facts.selection = SelectionRange();
    facts.selection.end = std::min(facts.selection.end, m_nLength);
    facts.length = m_nLength;
    if (m_nLineCount >= 0) {
        facts.lines = m_nLineCount;
    } else if (const CLineFeedIndex* index = m_pMemo->Index()) {
        facts.lines = index->LineFeedsCounted();
        facts.linesSoFar = !index->IsComplete();
        // Bytes after the last line feed are one more line.
        if (!facts.linesSoFar && m_nLength > 0 && m_pData[m_nLength - 1] != '\n')
            ++facts.lines;
    }
    return facts;
}

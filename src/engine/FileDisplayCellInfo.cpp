// What a file display tells about a cell (its tool tip) and its status panes.

#include "engine/FileDisplay.h"
#include "platform/ViewWindow.h"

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

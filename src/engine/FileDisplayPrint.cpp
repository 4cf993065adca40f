// The printed page of a file display.

#include "engine/FileDisplay.h"

#include "engine/PaintContext.h"
#include "platform/DeviceContext.h"
#include "platform/TimeText.h"
#include "platform/ViewWindow.h"

#include <algorithm>

namespace {
// The band between a page's header line and its rows, in device units.
constexpr int kHeaderBand = 100;
constexpr size_t kMostHeaderCharacters = 1024;
} // namespace

std::string CFileDisplay::PageHeader() const
{
    return m_status.m_szFullName + " (" + std::to_string(m_status.m_size) + "  " +
           FormatFileTime(m_status.m_mtime) + ")";
}

void CFileDisplay::PrintPage(CDeviceContext& dc, const Rect& page, bool inColour)
{
    CPaintContext pc(dc);
    // Without colour every background takes the second entry of its pair.
    PreparePaint(pc, page, inColour ? 0 : 1);

    const std::string header = PageHeader().substr(0, kMostHeaderCharacters);
    const auto* text = reinterpret_cast<const unsigned char*>(header.data());
    const int n = static_cast<int>(header.size());
    if (n > 0) {
        dc.TextLine(pc.x, pc.y, header);
        const Size extent = dc.TextExtent(text, n);
        pc.ExtendPainted(extent.cx, extent.cy);
    }

    pc.clip.top += kHeaderBand;
    pc.x = 0;
    pc.y = 0;
    // The rows count from the top of the page, header band included: the last
    // ones fall below the page, where the printer clips them.
    const int cols = std::max((pc.clip.right + pc.charWidth - 1) / pc.charWidth, 1);
    const int rows = std::max((pc.clip.bottom + pc.rowHeight - 1) / pc.rowHeight, 1);
    pc.spaces.assign(static_cast<size_t>(cols), ' ');

    // The page's layout is the window's, made for another size: the window
    // gets back its own geometry and top, so it shows what it showed.
    const int windowCols = m_nVisibleCols, windowRows = m_nVisibleRows;
    const int windowCharWidth = m_nCharWidth, windowCharHeight = m_nCharHeight;
    const DisplayPosition windowTop = m_pos;
    m_nVisibleCols = cols;
    m_nVisibleRows = rows;
    m_nCharWidth = pc.charWidth;
    m_nCharHeight = pc.rowHeight;
    RebuildLayout();
    m_pLayout->Paint(pc);
    m_nVisibleCols = windowCols;
    m_nVisibleRows = windowRows;
    m_nCharWidth = windowCharWidth;
    m_nCharHeight = windowCharHeight;
    m_pos = windowTop;
    RebuildLayout();
    Invalidate();
}

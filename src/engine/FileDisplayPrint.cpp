// The printed page of a file display.

#include "engine/ColourTable.h"
#include "engine/FileDisplay.h"
#include "engine/PaintContext.h"
#include "platform/ClippedDeviceContext.h"
#include "platform/DeviceContext.h"
#include "platform/TimeText.h"
#include "platform/ViewWindow.h"

namespace {
// The band between a page's header line and its rows, in device units.
constexpr int kHeaderBand = 100;
constexpr size_t kMostHeaderCharacters = 1024;
// The header line at the pen, which does not move.
void DrawHeader(CPaintContext& pc, const std::string& header)
{
    if (header.empty())
        return;
    pc.cdc->TextLine(pc.x, pc.y, header);
    const Size extent =
        pc.cdc->TextExtent(reinterpret_cast<const unsigned char*>(header.data()), static_cast<int>(header.size()));
    pc.ExtendPainted(extent.cx, extent.cy);
}

} // namespace

std::string CFileDisplay::PageHeader() const
{
    return m_status.m_szFullName + " (" + std::to_string(m_status.m_size) + "  " + FormatFileTime(m_status.m_mtime) +
           ")";
}

void CFileDisplay::PrintPage(CDeviceContext& dc, const Rect& page, bool inColour)
{
    CPaintContext pc(dc);
    // Without colour every background takes the second entry of its pair. The
    // page is light whatever the window shows: paper is white.
    PreparePaint(pc, page, inColour ? ColourSet::InColour : ColourSet::Grey);

    DrawHeader(pc, PageHeader().substr(0, kMostHeaderCharacters));

    pc.clip.top += kHeaderBand;
    pc.x = 0;
    pc.y = 0;
    // Only whole cells inside the page: a row or a column that would cross its
    // edge, and its background with it, would be cut off there by the
    // printer, or run into the paper's margin.
    const int cols = (pc.clip.right + 1) / pc.charWidth;
    const int rows = (pc.clip.bottom + 1 - pc.clip.top) / pc.rowHeight;
    if (cols < 1 || rows < 1)
        return;
    pc.spaces.assign(static_cast<size_t>(cols), ' ');
    // The rows run a few cells past the last column (the gutter's last three):
    // what lies beyond the whole cells is not drawn.
    CClippedDeviceContext cells(dc, Rect{0, pc.clip.top, cols * pc.charWidth, pc.clip.top + rows * pc.rowHeight},
                                Size{pc.charWidth, pc.rowHeight});
    pc.cdc = &cells;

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

#include "engine/FileDisplay.h"

#include "engine/CharWidth.h"
#include "engine/ColourTable.h"
#include "engine/LayoutFactory.h"
#include "engine/LineFeedMemo.h"
#include "engine/LineStepping.h"
#include "engine/PaintContext.h"
#include "engine/WrappedRowMemo.h"
#include "platform/DeviceContext.h"
#include "platform/LineFeedIndex.h"
#include "platform/ViewWindow.h"

#include <algorithm>

namespace {
constexpr std::int64_t kDetectBytes = 1000;
constexpr int kMostControlBytesInText = 5;
constexpr int kHorizontalPage = 8;
// Builds of one paint: a top past the last one settles with the second, and
// the third lays out its rows.
constexpr int kMostBuildsToSettle = 3;
} // namespace

CFileDisplay::CFileDisplay(CViewWindow* view)
    : m_pView(view), m_pMemo(std::make_unique<CLineFeedMemo>()), m_pRowMemo(std::make_unique<CWrappedRowMemo>())
{
}

CFileDisplay::~CFileDisplay() = default;

void CFileDisplay::StoreData(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                             const CLineFeedIndex* lineFeeds)
{
    m_pData = data;
    m_nLength = data ? std::max<std::int64_t>(length, 0) : 0;
    m_status = status;
    m_pMemo = std::make_unique<CLineFeedMemo>();
    m_pMemo->SetAwait(m_awaitLines);
    m_pMemo->SetGiveBack(m_giveBack);
    // An index that does not cover exactly these bytes is not theirs.
    if (lineFeeds && lineFeeds->IsOf(m_nLength))
        m_pMemo->SetIndex(lineFeeds);
    m_pRowMemo = std::make_unique<CWrappedRowMemo>();
    m_nLineCount = -1;
}

void CFileDisplay::SetGiveBack(GiveBackPages giveBack)
{
    m_giveBack = std::move(giveBack);
    m_pMemo->SetGiveBack(m_giveBack);
}

void CFileDisplay::SetAwaitLines(CLineFeedMemo::Await await)
{
    m_awaitLines = std::move(await);
    m_pMemo->SetAwait(m_awaitLines);
}

void CFileDisplay::RestoreTop(const DisplayPosition& top)
{
    m_pos = top;
    DeleteLayout();
    Invalidate();
}

std::int64_t CFileDisplay::LineCount()
{
    if (m_nLineCount >= 0)
        return m_nLineCount;
    const CLineFeedIndex* index = m_pMemo->Index();
    if (index && index->Covered() < m_nLength) {
        // Still counted in the background: a bound no count can pass, so that
        // no line number is cut; the exact count once all is counted.
        const std::int64_t covered = index->Covered();
        return index->Before(m_pData, covered) + (m_nLength - covered) + 1;
    }
    m_nLineCount = CountLines(m_pData, m_nLength, m_pMemo.get());
    return m_nLineCount;
}

void CFileDisplay::SetUtf8(bool on)
{
    if (on == m_bUtf8)
        return;
    m_bUtf8 = on;
    ForgetCompiled(); // a pattern matches UTF-8 characters or bytes
    // The checkpoints of long lines' rows were counted the other way.
    m_pRowMemo = std::make_unique<CWrappedRowMemo>();
    Invalidate();
}

void CFileDisplay::SetData(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                           const CLineFeedIndex* lineFeeds)
{
    StoreData(data, length, status, lineFeeds);
    m_hitCount = {};
    m_numbered = {};
    m_nMode = DetectMode(m_pData, m_nLength, m_bUtf8);
}

void CFileDisplay::Reload(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                          const CLineFeedIndex* lineFeeds)
{
    // The old layout goes with the old data and its memo.
    const bool hadLayout = m_pLayout != nullptr;
    DeleteLayout();
    StoreData(data, length, status, lineFeeds);
    m_hitCount = {};
    m_numbered = {};
    KeepPositionInsideData();
    DropSelectionBeyondTheEnd();
    if (hadLayout)
        RebuildLayout();
}

void CFileDisplay::Extend(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                          const CLineFeedIndex* lineFeeds, bool toTheEnd)
{
    const bool hadLayout = m_pLayout != nullptr;
    const std::int64_t oldLength = m_nLength;
    DeleteLayout();
    StoreData(data, length, status, lineFeeds);
    m_hitCount.Grew(oldLength);
    m_numbered = {};
    if (hadLayout)
        RebuildLayout();
    if (toTheEnd)
        VScroll(ScrollCode::Bottom, 0);
    Invalidate();
}

bool CFileDisplay::ShowsEnd() const
{
    if (!m_pLayout)
        return m_nLength == 0;
    const auto& rows = m_pLayout->m_rows;
    return m_nLength == 0 || std::any_of(rows.begin(), rows.end(), [this](const auto& row) {
               return row->count > 0 && row->offset + row->count >= m_nLength;
           });
}

// A reload may have made the file shorter than the position, or changed the
// lines before it: the offset is kept where the data still reaches it, else
// moved to the new end, and the line number is counted again.
void CFileDisplay::KeepPositionInsideData()
{
    m_pos.nOffset = std::clamp<std::int64_t>(m_pos.nOffset, 0, m_nLength);
    m_pos.nShift = std::max<std::int64_t>(m_pos.nShift, 0);
    m_pos.nLine = LineNumberAt(m_pData, m_nLength, m_pos.nOffset, m_pMemo.get());
}

// A selection left wholly beyond a shorter file shows nothing and copies
// nothing: it goes. One that still reaches into the data stays.
void CFileDisplay::DropSelectionBeyondTheEnd()
{
    if (HasSelection() && std::min(m_nSelAnchor, m_nSelEnd) >= m_nLength)
        m_nSelAnchor = m_nSelEnd = -1;
}

DisplayMode CFileDisplay::DetectMode(const unsigned char* data, std::int64_t length, bool utf8)
{
    if (!data)
        return DisplayMode::Wrap;
    const std::int64_t n = std::min(length, kDetectBytes);
    bool sawNul = false;
    int controls = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const unsigned char b = data[i];
        if (utf8 && b >= 0x80) {
            // A printable character's sequence is text, also where it goes on
            // past the bytes looked at.
            const CharWidth::Char c = CharWidth::Decode(data + i, length - i);
            if (c.length > 0) {
                i += c.length - 1;
                continue;
            }
        }
        if (b == 0x00)
            sawNul = true;
        else if ((b < 0x09) || (b > 0x0D && b < 0x20) || b >= 0x80)
            ++controls;
    }
    return sawNul || controls > kMostControlBytesInText ? DisplayMode::Hex : DisplayMode::Wrap;
}

void CFileDisplay::SetMode(DisplayMode mode)
{
    // The top's line, left uncounted by a mode of bytes, before the mode that
    // numbers lines: the count may be awaited, and the step given up.
    if ((mode == DisplayMode::Text || mode == DisplayMode::Wrap) && m_pos.nLine == kLineNotCounted)
        m_pos.nLine = LineNumberAt(m_pData, m_nLength, m_pos.nOffset, m_pMemo.get());
    m_nMode = mode;
    RebuildLayout();
}

void CFileDisplay::SetTabSize(int size)
{
    if (size == m_nTabSize)
        return;
    m_nTabSize = size;
    // The rows of text were laid out with the old size.
    if (m_pLayout)
        RebuildLayout();
    Invalidate();
}

bool CFileDisplay::SetBytesPerRow(int bytesPerRow)
{
    if (!BytesPerRow::IsValid(bytesPerRow))
        return false;
    if (bytesPerRow == m_nBytesPerRow)
        return true;
    m_nBytesPerRow = bytesPerRow;
    // The rows of bytes were laid out with the old width.
    if (m_pLayout)
        RebuildLayout();
    Invalidate();
    return true;
}

int CFileDisplay::EffectiveTabSize() const
{
    return std::clamp(m_nTabSize, 1, 99);
}

void CFileDisplay::RebuildLayout()
{
    auto layout = MakeLayout(m_nMode, m_pData, m_nLength, m_nBytesPerRow);
    layout->SetTabSize(EffectiveTabSize());
    layout->SetGeometry(m_nVisibleCols, m_nVisibleRows, m_nCharWidth, m_nCharHeight);
    if (m_pLayout)
        layout->AdoptRows(*m_pLayout);
    DeleteLayout();
    layout->m_chNull = m_bHideNulls ? 0x20 : 0x00;
    layout->m_bUtf8 = m_bUtf8;
    layout->m_pMemo = m_pMemo.get();
    layout->m_pRowMemo = m_pRowMemo.get();
    // Only lines show line numbers: the byte modes never count them.
    if (m_nMode == DisplayMode::Text || m_nMode == DisplayMode::Wrap)
        layout->m_nLineCount = LineCount();
    m_pLayout = std::move(layout);
    m_pLayout->Build(m_pos);
    for (const std::int64_t offset : m_bookmarks)
        m_pLayout->MarkBookmark(offset);
    m_pLayout->m_ranges[kSearchHitSlot] = {m_nFoundOffset, m_nFoundOffset + m_nFoundLength};
    m_pLayout->m_ranges[kSelectionSlot] = SelectionRange();
    m_shownHits.Reset(ShownPattern(), m_pData, m_nLength);
    m_pLayout->m_pShownHits = &m_shownHits;
}

void CFileDisplay::DeleteLayout()
{
    m_pLayout.reset();
}

void CFileDisplay::PreparePaint(CPaintContext& pc, const Rect& clip, int colourSet) const
{
    pc.clip = clip;
    const unsigned char zero = '0';
    const Size cell = pc.cdc->TextExtent(&zero, 1);
    pc.charWidth = std::max(cell.cx, 1);
    pc.rowHeight = std::max(cell.cy, 1);
    pc.cdc->SetBkOpaque(true);
    pc.fillGaps = true;
    pc.colour = WindowColour(colourSet);
    pc.cdc->SetBkColor(pc.colour);
    pc.cdc->SetTextColor(ColourTable::TextColour(colourSet));
    pc.colourSet = colourSet;
}

void CFileDisplay::DrawWindow(CDeviceContext& dc)
{
    CPaintContext pc(dc);
    LayOut(pc);
    m_pLayout->Paint(pc);
    FillRightOfRows(pc);
    UpdateScrollBars();
}

void CFileDisplay::FillRightOfRows(CPaintContext& pc) const
{
    // Rows of a fixed width may end short of the window's right edge: the
    // rest of the header and data rows takes the window colour, over what an
    // earlier paint left there. Empty rows already run to the edge.
    const long long lineRight = static_cast<long long>(m_pLayout->m_nLineWidth) * pc.charWidth;
    if (lineRight >= pc.clip.right)
        return;
    const auto rows = static_cast<int>(std::min<std::int64_t>(m_pLayout->m_nDataRows + 1, m_pLayout->m_nRows));
    pc.cdc->FillSolidRect(
        Rect{static_cast<int>(lineRight), pc.clip.top, pc.clip.right, pc.clip.top + rows * pc.rowHeight},
        WindowColour(pc.colourSet));
}

Colour CFileDisplay::WindowColour(int colourSet) const
{
    return colourSet == ColourSet::Dark ? ColourTable::kDarkWindow : m_pView->WindowColour();
}

void CFileDisplay::LayOutWindow(CDeviceContext& dc)
{
    CPaintContext pc(dc);
    LayOut(pc);
}

void CFileDisplay::LayOut(CPaintContext& pc)
{
    const Rect client = m_pView->ClientRect();
    PreparePaint(pc, client, m_bDark ? ColourSet::Dark : ColourSet::InColour);

    const int cols = (client.right - pc.x + pc.charWidth - 1) / pc.charWidth;
    const int rows = (client.bottom - pc.y + pc.rowHeight - 1) / pc.rowHeight;
    m_nVisibleCols = std::max(cols, 1);
    m_nVisibleRows = std::max(rows, 1);
    pc.spaces.assign(static_cast<size_t>(m_nVisibleCols), ' ');
    m_nCharWidth = pc.charWidth;
    m_nCharHeight = pc.rowHeight;

    // Building may have moved the top (the window grew past the end of the
    // file, say): the rows painted come from where it settles. In Raw and Hex
    // mode a top past the last one first goes to the last top, which may lie
    // inside a row, and only the next build takes it to that row's start.
    SettleLayout();
}

void CFileDisplay::SettleLayout()
{
    for (int build = 0; build < kMostBuildsToSettle; ++build) {
        const DisplayPosition requested = m_pos;
        RebuildLayout();
        if (m_pos == requested)
            break;
    }
}

void CFileDisplay::UpdateScrollBars()
{
    if (!m_pLayout)
        return;
    m_pView->SetScrollBar(ScrollBarKind::Vertical,
                          {0, m_pLayout->m_nScrollMax, VerticalPage(), m_pLayout->m_nScrollPos});
    m_pView->SetScrollBar(ScrollBarKind::Horizontal,
                          {0, m_pLayout->m_nRowWidth + 6, kHorizontalPage, m_pLayout->m_nShift});
}

int CFileDisplay::VerticalPage() const
{
    // The header row shows no data: a page is the data rows.
    return std::max(m_pLayout->m_nRows - 1, 1);
}

void CFileDisplay::Invalidate()
{
    m_pView->InvalidateAll();
}

void CFileDisplay::VScroll(int code, std::int64_t thumbPosition)
{
    // Before the first paint there is no layout to scroll with.
    if (!m_pLayout || code < 0 || code > ScrollCode::EndScroll)
        return;
    CLineLayout& layout = *m_pLayout;
    switch (code) {
    case ScrollCode::LineUp:
        layout.Move(m_pos, -1);
        break;
    case ScrollCode::LineDown:
        layout.Move(m_pos, 1);
        break;
    case ScrollCode::PageUp:
        layout.Move(m_pos, 1 - layout.m_nRows);
        break;
    case ScrollCode::PageDown:
        layout.Move(m_pos, layout.m_nRows - 1);
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        // The thumb at the end of its bar shows the end of the file, also
        // where the bar's figures are estimates.
        if (thumbPosition >= layout.m_nScrollMax - VerticalPage() + 1)
            layout.MoveToEnd(m_pos);
        else
            layout.GoTo(m_pos, thumbPosition);
        m_pos.nShift = 0;
        break;
    case ScrollCode::Top:
        layout.GoTo(m_pos, 0);
        break;
    case ScrollCode::Bottom:
        layout.MoveToEnd(m_pos);
        break;
    default:
        break;
    }
    Invalidate();
}

void CFileDisplay::HScroll(int code, std::int64_t thumbPosition)
{
    if (!m_pLayout || code < 0 || code > ScrollCode::EndScroll)
        return;
    switch (code) {
    case ScrollCode::LineUp:
        ShiftBy(-1);
        break;
    case ScrollCode::LineDown:
        ShiftBy(1);
        break;
    case ScrollCode::PageUp:
        ShiftBy(-kHorizontalPage);
        break;
    case ScrollCode::PageDown:
        ShiftBy(kHorizontalPage);
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        ShiftBy(thumbPosition - m_pos.nShift);
        break;
    case ScrollCode::Top:
        m_pos.nShift = 0;
        break;
    case ScrollCode::Bottom:
        ShiftBy(m_pLayout->m_nRowWidth);
        break;
    default:
        break;
    }
    Invalidate();
}

void CFileDisplay::ShiftBy(std::int64_t count)
{
    if (!m_pLayout)
        return;
    const std::int64_t shift = std::int64_t{m_pos.nShift} + count;
    m_pos.nShift = std::clamp<std::int64_t>(shift, 0, kLargestShift);
    m_pLayout->Move(m_pos, 0);
}

void CFileDisplay::SetTop(std::int64_t offset)
{
    offset = std::clamp<std::int64_t>(offset, 0, m_nLength);
    // Only the line feeds between the two tops are counted.
    const bool numbered = m_nMode == DisplayMode::Text || m_nMode == DisplayMode::Wrap;
    m_pos.nLine = LineOfTop(m_pData, m_nLength, m_pos.nLine, m_pos.nOffset, offset, numbered, m_pMemo.get());
    m_pos.nOffset = offset;
    Invalidate();
}

std::int64_t CFileDisplay::TopOffset() const
{
    return m_pLayout ? m_pLayout->m_nTopOffset : m_pos.nOffset;
}

void CFileDisplay::EnsureLayout()
{
    // Before the first paint: a layout of the window as it stands.
    if (!m_pLayout)
        RebuildLayout();
}

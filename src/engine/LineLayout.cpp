/*
 * Holds the columns and rows of one view over a block of bytes, and the top position they start
 * from. SetGeometry has to come before Build, which lays out the columns, adds the gutter last and
 * then makes the rows. Data rows are kept and used again from one build to the next. SetTop and
 * the moves through it change the caller's position, not the rows, which follow at the next Build.
 * Painting and hit testing work on the rows that Build left.
 */
#include "engine/LineLayout.h"

#include "engine/DataRow.h"
#include "engine/GutterColumn.h"
#include "engine/LineStepping.h"
#include "engine/PaintContext.h"

#include <algorithm>
#include <cstdio>

// Null data counts as empty whatever length is given, so ByteInCell never yields an offset to read
// there.
CLineLayout::CLineLayout(const unsigned char* data, std::int64_t length)
    : m_pData(data), m_nLength(data ? std::max<std::int64_t>(length, 0) : 0)
{
}

CLineLayout::~CLineLayout() = default;

void CLineLayout::Build(DisplayPosition& pos)
{
    m_nLineWidth = 0;
    m_nRows = 0;
    m_nColumns = 0;
    m_nScrollMax = 0;
    m_columns.clear();
    KeepSpareRows(m_rows);
    // The rows read the bytes from the top offset on: keep it inside the data.
    m_nTopOffset = std::clamp<std::int64_t>(pos.nOffset, 0, m_nLength);
    m_nShift = std::max<std::int64_t>(pos.nShift, 0);
    // A mode of lines counts the top's line if a mode of bytes left it.
    if (NumbersLines() && pos.nLine == kLineNotCounted)
        pos.nLine = LineNumberAt(m_pData, m_nLength, m_nTopOffset, m_pMemo);
    m_nTopLine = pos.nLine;
    // Columns come before rows: in the hex layout, for one, this step settles how many bytes a row
    // holds.
    BuildColumns();
    AddColumn(std::make_unique<CGutterColumn>());
    BuildRows();
    Move(pos, 0);
}

void CLineLayout::AddColumn(std::unique_ptr<CColumn> column)
{
    // A column starts where the widths so far end: widths of 10, 47 and 2 give starts of 0, 10 and
    // 57. The order of the calls is thus the order on screen.
    column->m_nStart = m_nLineWidth;
    m_nLineWidth += column->m_nWidth;
    m_columns.push_back(std::move(column));
    ++m_nColumns;
}

void CLineLayout::KeepSpareRows(std::vector<std::unique_ptr<CDisplayRow>>& rows)
{
    for (auto& row : rows) {
        // Only data rows are released into the spares; the others stay owned by the vector and are
        // destroyed by the clear below.
        if (dynamic_cast<CDataRow*>(row.get()))
            m_spareRows.emplace_back(static_cast<CDataRow*>(row.release()));
    }
    rows.clear();
}

// Takes the row objects but not the columns; the replaced layout has no rows to paint until it is
// built again.
void CLineLayout::AdoptRows(CLineLayout& replaced)
{
    KeepSpareRows(replaced.m_rows);
    replaced.m_nRows = 0;
    for (auto& row : replaced.m_spareRows)
        m_spareRows.push_back(std::move(row));
    replaced.m_spareRows.clear();
}

std::unique_ptr<CDataRow> CLineLayout::MakeDataRow()
{
    if (m_spareRows.empty())
        return std::make_unique<CDataRow>(this);
    std::unique_ptr<CDataRow> row = std::move(m_spareRows.back());
    m_spareRows.pop_back();
    // A spare may have come from another layout through AdoptRows, so it is given its new owner
    // before use.
    row->Recycle(this);
    return row;
}

void CLineLayout::AddRow(std::unique_ptr<CDisplayRow> row)
{
    row->width = m_nVisibleCols;
    m_rows.push_back(std::move(row));
    ++m_nRows;
}

void CLineLayout::MarkBookmark(std::int64_t offset)
{
    for (auto& row : m_rows) {
        // A row covers [offset, offset + count): 16 bytes at 32 match 32 to 47, and a row without
        // bytes matches nothing.
        if (row->offset <= offset && std::int64_t{offset} < std::int64_t{row->offset} + row->count)
            row->bookmarked = 1;
    }
}

void CLineLayout::SetMaxTop(std::int64_t maxTop)
{
    m_nMaxTop = maxTop;
    m_nMaxTopFloor = maxTop;
    m_bMaxTopKnown = true;
}

// Records a top offset known to be allowed while the exact maximum is still open; MaxTop works
// that out on first need and keeps it.
void CLineLayout::SetMaxTopFloor(std::int64_t floor)
{
    m_nMaxTopFloor = floor;
    m_bMaxTopKnown = false;
}

std::int64_t CLineLayout::FindMaxTop() const
{
    return m_nMaxTop;
}

std::int64_t CLineLayout::MaxTop() const
{
    if (!m_bMaxTopKnown) {
        m_nMaxTop = FindMaxTop();
        m_bMaxTopKnown = true;
    }
    return m_nMaxTop;
}

bool CLineLayout::WithinMaxTop(std::int64_t offset) const
{
    // The order matters: an offset up to the floor is accepted without making MaxTop find the
    // exact value.
    return offset <= m_nMaxTopFloor || offset <= MaxTop();
}

bool CLineLayout::SetTop(DisplayPosition& pos, std::int64_t offset)
{
    if (offset < 0 || !WithinMaxTop(offset))
        return false;
    // The line is taken first, because LineAt counts from the old offset and line in pos.
    pos.nLine = LineAt(pos, offset);
    pos.nOffset = offset;
    return true;
}

std::int64_t CLineLayout::LineAt(const DisplayPosition& pos, std::int64_t offset) const
{
    return LineOfTop(m_pData, m_nLength, pos.nLine, pos.nOffset, offset, NumbersLines(), m_pMemo);
}

// Clamps where SetTop would refuse: with a maximum of 500, a move to 900 lands on 500 and one to
// -3 on 0.
bool CLineLayout::MoveTo(DisplayPosition& pos, std::int64_t offset)
{
    if (offset < 0)
        offset = 0;
    else if (!WithinMaxTop(offset))
        offset = offset <= 0 ? 0 : MaxTop();
    return SetTop(pos, offset);
}

bool CLineLayout::MoveToEnd(DisplayPosition& pos)
{
    return SetTop(pos, MaxTop());
}

std::int64_t CLineLayout::ByteAlignedWith(std::int64_t offset, const HighlightRange& own,
                                          const HighlightRange& target) const
{
    // Keeps the distance from the range's start, held to the target's last byte: 103 in [100, 104)
    // maps to 201 in [200, 202).
    return std::min(target.first + (offset - own.first), target.end - 1);
}

void CLineLayout::ShowColumnOf(DisplayPosition&, std::int64_t)
{
}

void CLineLayout::SetGeometry(int visibleCols, int visibleRows, int charWidth, int charHeight)
{
    // Nothing below one cell: the grid always has a header row and nothing
    // divides by zero.
    m_nVisibleCols = std::max(visibleCols, 1);
    m_nVisibleRows = std::max(visibleRows, 1);
    m_nCharWidth = std::max(charWidth, 1);
    m_nCharHeight = std::max(charHeight, 1);
    m_columns.reserve(9);
    m_rows.reserve(static_cast<size_t>(m_nVisibleRows) + 1);
}

void CLineLayout::BuildColumns()
{
}

void CLineLayout::BuildRows()
{
}

int CLineLayout::Paint(CPaintContext& pc)
{
    for (int i = 0; i < m_nRows; ++i) {
        pc.x = 0;
        pc.y = pc.clip.top + i * pc.rowHeight;
        m_rows[static_cast<size_t>(i)]->Paint(pc, m_pData, m_nShift, m_ranges.data());
    }
    return m_nRows;
}

void CLineLayout::SetTabSize(int)
{
}

std::optional<CLineLayout::CellRef> CLineLayout::CellAt(int x, int y) const
{
    const int c = x / std::max(m_nCharWidth, 1);
    const int r = y / std::max(m_nCharHeight, 1);
    // The test against m_nRows matters when the data ends early: with 12 rows built in a window of
    // 40, row 12 is refused, so callers can index m_rows with the result.
    if (c < 0 || c >= m_nVisibleCols || r < 0 || r >= m_nVisibleRows || r >= m_nRows)
        return std::nullopt;
    return CellRef{c, r};
}

std::optional<std::int64_t> CLineLayout::ByteInCell(const CellRef& cell) const
{
    const auto offset = m_rows[static_cast<size_t>(cell.row)]->OffsetAt(cell.column);
    // An offset equal to the length is refused too, since GetCellInfo reads the byte at the
    // result.
    if (!offset || *offset < 0 || *offset >= m_nLength)
        return std::nullopt;
    return offset;
}

bool CLineLayout::GetCellInfo(int x, int y, Rect& cell, std::string& text) const
{
    const auto ref = CellAt(x, y);
    if (!ref)
        return false;
    cell = Rect{ref->column * m_nCharWidth, ref->row * m_nCharHeight, (ref->column + 1) * m_nCharWidth,
                (ref->row + 1) * m_nCharHeight};
    // A cell that shows no byte is still a cell: the result is true and text keeps what the caller
    // had in it.
    if (const auto offset = ByteInCell(*ref)) {
        const unsigned byte = m_pData[*offset];
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "Offset %lld bytes (hex %llx) Char %u (hex %02x) Row %d Col %d",
                      static_cast<long long>(*offset), static_cast<unsigned long long>(*offset), byte, byte,
                      ref->row + 1, ref->column + 1);
        text = buffer;
    }
    return true;
}

std::optional<std::int64_t> CLineLayout::HitTest(int x, int y) const
{
    const auto ref = CellAt(x, y);
    if (!ref)
        return std::nullopt;
    return ByteInCell(*ref);
}

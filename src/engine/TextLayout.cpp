#include "engine/TextLayout.h"

#include "engine/CharacterUnit.h"
#include "engine/DataRow.h"
#include "engine/EmptyRow.h"
#include "engine/HeaderRow.h"
#include "engine/LineFeedMemo.h"
#include "engine/LineNumberColumn.h"
#include "engine/LineStepping.h"
#include "engine/TextCells.h"
#include "engine/TextColumn.h"
#include "engine/WrapTextColumn.h"
#include "engine/WrappedRowsBackFloor.h"
#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <limits>

bool CTextLayout::GoTo(DisplayPosition& pos, std::int64_t lineIndex)
{
    // Line 1 starts the data: no need to walk back over every line to it.
    if (lineIndex <= 0)
        return MoveTo(pos, 0);
    // The index knows where every line starts: no walk over the lines between.
    if (const CLineFeedIndex* index = m_pMemo ? m_pMemo->Index() : nullptr; index && index->IsOf(m_nLength)) {
        m_pMemo->AwaitIndex(
            [index, lineIndex] { return index->IsComplete() || index->LineFeedsCounted() >= lineIndex; });
        const std::int64_t start = index->OffsetAfterLineFeed(m_pData, lineIndex);
        if (start >= 0 || index->IsComplete())
            return MoveTo(pos, start >= 0 ? start : m_nLength);
    }
    // nLine is 1 or more: the difference cannot overflow.
    const std::int64_t n = lineIndex - pos.nLine + 1;
    const std::int64_t d = StepLines(m_pData, m_nLength, pos.nOffset, n, m_pMemo);
    return MoveTo(pos, std::clamp<std::int64_t>(pos.nOffset, 0, m_nLength) + d);
}

bool CTextLayout::Move(DisplayPosition& pos, std::int64_t count)
{
    const std::int64_t d = StepLines(m_pData, m_nLength, pos.nOffset, count, m_pMemo);
    return MoveTo(pos, std::clamp<std::int64_t>(pos.nOffset, 0, m_nLength) + d);
}

std::int64_t CTextLayout::StepRows(std::int64_t start, std::int64_t n) const
{
    return StepLines(m_pData, m_nLength, start, n, m_pMemo);
}

std::int64_t CTextLayout::RowEnd(std::int64_t first) const
{
    const std::int64_t lf = FindLineFeed(m_pData, first, m_nLength, m_pMemo);
    return lf < m_nLength ? lf + 1 : m_nLength;
}

HighlightRange CTextLayout::RowAt(std::int64_t offset, std::int64_t count) const
{
    if (m_nLength <= 0)
        return {};
    const std::int64_t at = std::clamp<std::int64_t>(offset, 0, m_nLength - 1);
    std::int64_t first = at + StepRows(at, 0);
    first += StepRows(first, count);
    // A step past the last row, or onto the empty end after a last line feed,
    // stays on the last row that holds bytes.
    if (first >= m_nLength)
        first = m_nLength - 1 + StepRows(m_nLength - 1, 0);
    return {first, RowEnd(first)};
}

std::int64_t CTextLayout::UnitFirst(std::int64_t offset) const
{
    return m_bUtf8 ? CharacterUnitAt(m_pData, m_nLength, offset).first : offset;
}

std::int64_t CTextLayout::ByteAlignedWith(std::int64_t offset, const HighlightRange& own,
                                          const HighlightRange& target) const
{
    const std::int64_t column = CTextCells(m_pData, own, m_nTabSize, m_bUtf8).SpanOf(UnitFirst(offset)).column;
    return CTextCells(m_pData, target, m_nTabSize, m_bUtf8).ByteAt(column);
}

void CTextLayout::ShowColumnOf(DisplayPosition& pos, std::int64_t offset)
{
    if (m_nLength <= 0)
        return;
    const HighlightRange row = RowAt(offset, 0);
    const CTextCells::Span span = CTextCells(m_pData, row, m_nTabSize, m_bUtf8).SpanOf(UnitFirst(offset));
    const std::int64_t width = std::max(m_nRowWidth, 1);
    // A character of no cells still needs the one it is drawn over; one
    // wider than the column shows its start.
    const std::int64_t cells = std::clamp<std::int64_t>(span.cells, 1, width);
    std::int64_t shift = std::max<std::int64_t>(pos.nShift, 0);
    if (span.column < shift)
        shift = span.column;
    else if (span.column + cells > shift + width)
        shift = span.column + cells - width;
    // As far as the scroll bar and the keys take the shift.
    pos.nShift = std::min(shift, kLargestShift);
}

void CTextLayout::AddTextColumns(bool wrap)
{
    auto numbers = std::make_unique<CLineNumberColumn>(m_nLineCount);
    // The gutter's first cell falls on the last visible column.
    m_nRowWidth = std::max(m_nVisibleCols - numbers->m_nWidth - 1, 2);
    AddColumn(std::move(numbers));
    auto text = wrap ? std::make_unique<CWrapTextColumn>(m_nRowWidth, m_nTabSize)
                     : std::make_unique<CTextColumn>(m_nRowWidth, m_nTabSize);
    text->m_bUtf8 = m_bUtf8;
    AddColumn(std::move(text));
}

void CTextLayout::BuildColumns()
{
    AddTextColumns(false);
}

void CTextLayout::BuildRows()
{
    BuildTextRows(false);
}

void CTextLayout::BuildTextRows(bool wrap)
{
    m_nDataRows = 0;
    auto header = std::make_unique<CHeaderRow>(this);
    header->offset = m_nTopOffset + m_nShift;
    AddRow(std::move(header));

    std::int64_t off = m_nTopOffset;
    std::int64_t line = m_nTopLine;
    for (int i = 1; i < m_nVisibleRows; ++i) {
        std::int64_t n = 0;
        bool lineContinues = false;
        if (wrap) {
            // The same rows as stepping by wrapped rows walks through.
            n = WrappedRowEnd(m_pData, m_nLength, m_nRowWidth, off, m_bUtf8) - off;
            lineContinues = off + n < m_nLength && m_pData[off + n - 1] != 0x0A;
        } else {
            const std::int64_t lf = FindLineFeed(m_pData, off, m_nLength, m_pMemo);
            n = lf < m_nLength ? lf + 1 - off : m_nLength - off;
        }
        if (n == 0) {
            AddRow(std::make_unique<CEmptyRow>(this, m_nEmptyRowColour));
        } else {
            auto row = MakeDataRow();
            row->lineNumber = line;
            row->offset = off;
            row->count = n;
            row->parity = static_cast<std::uint8_t>(line & 1);
            AddRow(std::move(row));
            ++m_nDataRows;
        }
        if (!lineContinues && line < std::numeric_limits<std::int64_t>::max())
            ++line;
        off += n;
    }

    const auto m = static_cast<double>(std::max<std::int64_t>(1, m_nDataRows - 1));
    const double average = static_cast<double>(off - m_nTopOffset) / m;
    const double a = std::max(average, 1.0);
    if (wrap) {
        m_nScrollPos = static_cast<std::int64_t>(static_cast<double>(m_nTopOffset) / a);
        m_nScrollMax = static_cast<std::int64_t>(static_cast<double>(m_nLength) / a);
        // Found only when a top goes beyond this floor, which costs nothing
        // however long the last line.
        SetMaxTopFloor(WrappedRowsBackFloor(m_pData, m_nLength, m_nRowWidth, m_nLength, 2 - m_nRows, m_bUtf8));
    } else {
        m_nScrollPos = m_nTopLine - 1;
        m_nScrollMax =
            off >= m_nLength ? m_nTopLine - 1 : static_cast<std::int64_t>(static_cast<double>(m_nLength) / a);
        SetMaxTop(m_nLength + StepLines(m_pData, m_nLength, m_nLength, 2 - m_nRows, m_pMemo));
    }
}

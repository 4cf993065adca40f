#include "engine/RawLayout.h"

#include "engine/CharColumn.h"
#include "engine/DataRow.h"
#include "engine/EmptyRow.h"
#include "engine/HeaderRow.h"
#include "engine/OffsetColumn.h"

#include <algorithm>
#include <limits>

namespace {
constexpr std::int64_t kMaxOffset = std::numeric_limits<std::int64_t>::max();
}

bool CRawLayout::GoTo(DisplayPosition& pos, std::int64_t row)
{
    const std::int64_t w = std::max(m_nRowWidth, 1);
    std::int64_t r = row;
    // A shift of a whole row or more becomes whole rows.
    if (pos.nShift >= w) {
        r += pos.nShift / w;
        pos.nShift %= w;
    }
    // A product past the 64-bit range goes to the last page, as any row past
    // the end does.
    std::int64_t target = 0;
    if (__builtin_mul_overflow(r, w, &target))
        target = r < 0 ? -kMaxOffset : kMaxOffset;
    return MoveTo(pos, target);
}

bool CRawLayout::Move(DisplayPosition& pos, std::int64_t count)
{
    const std::int64_t w = std::max(m_nRowWidth, 1);
    const std::int64_t row = pos.nOffset / w;
    std::int64_t r = 0;
    if (__builtin_add_overflow(row, count, &r))
        r = count < 0 ? 0 : kMaxOffset;
    return GoTo(pos, std::max<std::int64_t>(r, 0));
}

// Rows of the row width start at the shift; the bytes before it, when there
// are any, make a shorter row of their own ahead of them.
HighlightRange CRawLayout::RowAt(std::int64_t offset, std::int64_t count) const
{
    if (m_nLength <= 0)
        return {};
    const std::int64_t w = std::max(m_nRowWidth, 1);
    const std::int64_t s = std::clamp<std::int64_t>(m_nShift, 0, m_nLength);
    const std::int64_t at = std::clamp<std::int64_t>(offset, 0, m_nLength - 1);
    const std::int64_t lowest = s > 0 ? -1 : 0;
    const std::int64_t highest = m_nLength - 1 < s ? -1 : (m_nLength - 1 - s) / w;
    std::int64_t row = at < s ? -1 : (at - s) / w;
    if (__builtin_add_overflow(row, count, &row))
        row = count < 0 ? lowest : highest;
    row = std::clamp(row, lowest, std::max(highest, lowest));
    if (row < 0)
        return {0, s};
    const std::int64_t first = s + row * w;
    return {first, std::min(first + w, m_nLength)};
}

std::int64_t CRawLayout::TopOfRow(std::int64_t rowFirst) const
{
    return std::max<std::int64_t>(rowFirst - std::clamp<std::int64_t>(m_nShift, 0, m_nLength), 0);
}

std::int64_t CRawLayout::BytesOnView() const
{
    // The gutter takes the last visible column, which may be cut.
    const int lastWhole = m_nVisibleCols - 2 - m_columns[1]->m_nStart;
    return std::clamp<std::int64_t>(std::int64_t{lastWhole} + 1, 1, m_nRowWidth);
}

void CRawLayout::ShowColumnOf(DisplayPosition& pos, std::int64_t offset)
{
    const std::int64_t w = std::max(m_nRowWidth, 1);
    const std::int64_t fit = BytesOnView();
    if (m_nLength <= 0 || fit >= w)
        return;
    const std::int64_t at = std::clamp<std::int64_t>(offset, 0, m_nLength - 1);
    const std::int64_t shift = std::clamp<std::int64_t>(m_nShift, 0, w - 1);
    const std::int64_t column = at >= shift ? (at - shift) % w : -1;
    if (column >= 0 && column < fit)
        return;
    // Later starts take the byte left into the last column on view, earlier
    // ones into the first: whichever moves the rows less.
    const std::int64_t later = column >= 0 ? column - (fit - 1) : w;
    const std::int64_t earlier = column >= 0 ? w - column : shift - at;
    const std::int64_t by = later <= earlier ? later : -earlier;
    const std::int64_t start = std::max<std::int64_t>(m_nTopOffset + shift + by, 0);
    const std::int64_t newShift = ((shift + by) % w + w) % w;
    pos.nShift = newShift;
    MoveTo(pos, std::max<std::int64_t>(start - newShift, 0) / w * w);
}

void CRawLayout::BuildColumns()
{
    auto offsets = std::make_unique<COffsetColumn>(LargestOffset());
    // The gutter's first cell falls on the last visible column.
    m_nRowWidth = RowWidthFor(m_nVisibleCols - offsets->m_nWidth - 1);
    AddColumn(std::move(offsets));
    AddColumn(std::make_unique<CCharColumn>(m_nRowWidth));
}

void CRawLayout::BuildRows()
{
    m_nDataRows = 0;
    auto header = std::make_unique<CHeaderRow>(this);
    header->offset = std::min<std::int64_t>(m_nTopOffset + m_nShift, kMaxOffset);
    AddRow(std::move(header));

    std::int64_t a = m_nTopOffset;
    for (int i = 1; i < m_nVisibleRows; ++i) {
        const std::int64_t c = std::min<std::int64_t>(m_nRowWidth, std::int64_t{m_nLength} - m_nShift - a);
        if (c <= 0) {
            AddRow(std::make_unique<CEmptyRow>(this, m_nEmptyRowColour));
            continue;
        }
        auto row = MakeDataRow();
        row->offset = (m_nShift + a);
        row->count = c;
        row->parity = static_cast<std::uint8_t>((a / m_nRowWidth) & 1);
        AddRow(std::move(row));
        ++m_nDataRows;
        a += c;
    }

    m_nScrollPos = m_nTopOffset / m_nRowWidth;
    m_nScrollMax = ((m_nLength + m_nRowWidth - 1) / m_nRowWidth - 1);
    // With only the header row on the screen the formula would allow a top
    // beyond the data; the end of the data is the furthest a top may go.
    const std::int64_t maxTop = std::int64_t{m_nLength} - std::int64_t{m_nRowWidth} * (m_nRows - 2);
    SetMaxTop(std::clamp<std::int64_t>(maxTop, 0, m_nLength));
}

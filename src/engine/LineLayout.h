#pragma once

#include "engine/Column.h"
#include "engine/DisplayRow.h"
#include "engine/DisplayTypes.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLineFeedMemo;
class CDataRow;
class CPaintContext;
class CShownHits;
class CWrappedRowMemo;

// The rows of one window for one display mode: built once from a position,
// then painted, hit-tested and asked to move positions until it is replaced.
class CLineLayout {
public:
    CLineLayout(const unsigned char* data, std::int64_t length);
    CLineLayout(const CLineLayout&) = delete;
    CLineLayout& operator=(const CLineLayout&) = delete;
    virtual ~CLineLayout();

    // Makes the columns and rows for the position, then normalises it.
    void Build(DisplayPosition& pos);
    void AddColumn(std::unique_ptr<CColumn> column);
    void AddRow(std::unique_ptr<CDisplayRow> row);
    // A data row, taken from the spare ones where there is one: a whole-file
    // dump lays out page after page, and each would otherwise allocate its
    // rows and their maps afresh.
    [[nodiscard]] std::unique_ptr<CDataRow> MakeDataRow();
    // Keeps the data rows of the layout this one replaces as spares.
    void AdoptRows(CLineLayout& replaced);
    // Marks every row whose bytes include the offset.
    void MarkBookmark(std::int64_t offset);

    // Set the top offset within 0..MaxTop(), keeping nLine right.
    bool SetTop(DisplayPosition& pos, std::int64_t offset);
    bool MoveTo(DisplayPosition& pos, std::int64_t offset);
    bool MoveToEnd(DisplayPosition& pos);
    // Whether the rows show line numbers (Text and Wrap): the modes of bytes
    // leave a top's line uncounted where counting it would wait.
    [[nodiscard]] virtual bool NumbersLines() const { return true; }
    // The line of a new top at the offset, from the position's.
    [[nodiscard]] std::int64_t LineAt(const DisplayPosition& pos, std::int64_t offset) const;
    // The largest top offset. Wrap mode finds it only when a top goes past
    // the floor it was built with: stepping back from the end of a long line
    // walks all of it.
    [[nodiscard]] std::int64_t MaxTop() const;

    virtual bool GoTo(DisplayPosition& pos, std::int64_t index) = 0;
    virtual bool Move(DisplayPosition& pos, std::int64_t count) = 0;
    // The bytes of the row `count` rows after the one that holds the offset
    // (before it for a negative count), as this mode cuts the data into rows
    // from the start with the current shift; the first or last row where the
    // data has no more. Unlike a top, no row is out of reach. Empty without data.
    [[nodiscard]] virtual HighlightRange RowAt(std::int64_t offset, std::int64_t count) const = 0;
    // The top whose first data row starts with the row's first byte.
    [[nodiscard]] virtual std::int64_t TopOfRow(std::int64_t rowFirst) const { return rowFirst; }
    // The byte of the target row (see RowAt) as far into it as the offset lies
    // into its own row: as many bytes on, or the target's last byte where it
    // is shorter.
    [[nodiscard]] virtual std::int64_t ByteAlignedWith(std::int64_t offset, const HighlightRange& own,
                                                       const HighlightRange& target) const;
    // Scrolls sideways the least that brings the cells of the byte onto the
    // window, as the last build laid it out; nothing where they are on view.
    virtual void ShowColumnOf(DisplayPosition& pos, std::int64_t offset);
    virtual void SetGeometry(int visibleCols, int visibleRows, int charWidth, int charHeight);
    virtual void BuildColumns();
    virtual void BuildRows();
    virtual int Paint(CPaintContext& pc);
    virtual void SetTabSize(int tabSize);
    // Describes the cell under the point; false when the point lies outside
    // the grid. The text is set only when the cell shows a byte.
    virtual bool GetCellInfo(int x, int y, Rect& cell, std::string& text) const;
    [[nodiscard]] virtual std::optional<std::int64_t> HitTest(int x, int y) const;
    // The cells of the first column, the offsets or line numbers.
    [[nodiscard]] int NumberColumnWidth() const { return m_columns.empty() ? 0 : m_columns.front()->m_nWidth; }

    int m_nEmptyRowColour = 4;
    int m_nVisibleCols = 0;
    int m_nVisibleRows = 0;
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nRowWidth = 0;
    int m_nLineWidth = 0;
    std::int64_t m_nTopOffset = 0;
    std::int64_t m_nShift = 0;
    std::int64_t m_nTopLine = 1;
    std::int64_t m_nScrollPos = 0;
    std::int64_t m_nScrollMax = 0;
    std::int64_t m_nDataRows = 0;
    const unsigned char* m_pData;
    std::int64_t m_nLength;
    // The lines of the data that hold bytes, the largest line number a row
    // shows; the line-number column is made as wide as it needs. Counted once
    // for the data by the layout's owner; left at 0, the column keeps its
    // narrowest width.
    std::int64_t m_nLineCount = 0;
    int m_chNull = 0x20;
    // Text and Wrap mode: show well-formed UTF-8 as characters of 0, 1 or 2 cells.
    bool m_bUtf8 = false;
    std::array<HighlightRange, kHighlightSlots> m_ranges{};
    // Every hit of the pattern the rows show, found as they paint; may be null.
    CShownHits* m_pShownHits = nullptr;
    // Known stretches without line feeds, kept across layouts of the same
    // data by their owner; may be null.
    CLineFeedMemo* m_pMemo = nullptr;
    // The wrapped rows of very long lines, kept the same way; may be null.
    CWrappedRowMemo* m_pRowMemo = nullptr;
    std::vector<std::unique_ptr<CColumn>> m_columns;
    std::vector<std::unique_ptr<CDisplayRow>> m_rows;
    std::vector<std::unique_ptr<CDataRow>> m_spareRows;

private:
    void KeepSpareRows(std::vector<std::unique_ptr<CDisplayRow>>& rows);
    // Whether the offset, 0 or more, is no larger than the largest top.
    [[nodiscard]] bool WithinMaxTop(std::int64_t offset) const;

    // Set by BuildRows: the largest top, or while it is not known, an offset
    // at or below it that answers for every top up to it.
    mutable std::int64_t m_nMaxTop = 0;
    mutable bool m_bMaxTopKnown = true;
    std::int64_t m_nMaxTopFloor = 0;

protected:
    // BuildRows gives the largest top, or only a floor of it, leaving it to
    // FindMaxTop.
    void SetMaxTop(std::int64_t maxTop);
    void SetMaxTopFloor(std::int64_t floor);
    // The largest top, where BuildRows left it unknown.
    [[nodiscard]] virtual std::int64_t FindMaxTop() const;
    // The row and column of the cell under a point, if it lies in the grid.
    struct CellRef {
        int column;
        int row;
    };
    [[nodiscard]] std::optional<CellRef> CellAt(int x, int y) const;
    // The byte shown in a cell, if it lies inside the data.
    [[nodiscard]] std::optional<std::int64_t> ByteInCell(const CellRef& cell) const;
};

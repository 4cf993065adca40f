#pragma once

#include "engine/DisplayTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

class CColumn;
class CLineLayout;
class CPaintContext;

// One screen row of a layout: the header row, a row of file bytes, or an empty
// row past the end of the data.
class CDisplayRow {
public:
    explicit CDisplayRow(CLineLayout* owner) : layout(owner) {}
    CDisplayRow(const CDisplayRow&) = delete;
    CDisplayRow& operator=(const CDisplayRow&) = delete;
    virtual ~CDisplayRow() = default;

    // With a column, that column's colour for the piece; without, the row's own.
    [[nodiscard]] virtual int ColourIndex(const CColumn* column, int piece) const;
    // The character columns at which the row's bytes start (data rows only):
    // bytes 0 .. n - 1 at columns[0 .. n - 1], every later byte at tail.
    virtual void SetCharColumns(const std::int64_t* columns, std::int64_t n, std::int64_t tail);
    [[nodiscard]] virtual std::int64_t CharColumn(std::int64_t i) const;
    // The characters drawn over the row's text cells (data rows of UTF-8 text).
    virtual void SetGlyphs(const std::vector<CellGlyph>& glyphs);
    [[nodiscard]] virtual const std::vector<CellGlyph>& Glyphs() const;
    // The file offset shown at a character position of the line, if any.
    [[nodiscard]] virtual std::optional<std::int64_t> OffsetAt(int position) const;
    virtual void Paint(CPaintContext& pc, const unsigned char* data, std::int64_t shift,
                       const HighlightRange* highlights) = 0;

    CLineLayout* layout;
    std::int64_t lineNumber = 0;
    std::int64_t offset = 0;
    std::int64_t count = 0;
    int width = 0;
    std::uint8_t parity = 0;
    std::uint8_t overflow = 0;
    std::uint8_t bookmarked = 0;
    int colourIndex = 0;

protected:
    // Puts every field above back as a new row of the owner has it.
    void ResetFields(CLineLayout* owner)
    {
        layout = owner;
        lineNumber = offset = count = 0;
        width = 0;
        parity = overflow = bookmarked = 0;
        colourIndex = 0;
    }
    // Asks the first column that spans the position which byte it shows there.
    [[nodiscard]] std::optional<std::int64_t> OffsetThroughColumns(int position) const;
};

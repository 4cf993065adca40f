#pragma once

#include "engine/DisplayRow.h"

#include <vector>

// A row of file bytes. Its character map tells at which display column each
// byte starts; only the part that the text column lays out is stored, the
// bytes after it share the column where laying out stopped.
class CDataRow final : public CDisplayRow {
public:
    explicit CDataRow(CLineLayout* owner) : CDisplayRow(owner) {}
    // Makes the row as new for another layout, keeping the room of its map.
    void Recycle(CLineLayout* owner)
    {
        ResetFields(owner);
        m_charMap.clear();
        m_tail = 0;
        m_glyphs.clear();
    }
    // The characters the text column draws over its cells, left to right.
    void SetGlyphs(const std::vector<CellGlyph>& glyphs) override { m_glyphs = glyphs; }
    [[nodiscard]] const std::vector<CellGlyph>& Glyphs() const override { return m_glyphs; }

    void SetCharColumns(const std::int64_t* columns, std::int64_t n, std::int64_t tail) override;
    [[nodiscard]] std::int64_t CharColumn(std::int64_t i) const override;
    [[nodiscard]] std::optional<std::int64_t> OffsetAt(int position) const override;
    // The bytes from the row's first that its text column laid out at the
    // last format, with the first one cut at the edge: all of them for a
    // row of bytes.
    [[nodiscard]] std::int64_t LaidOutCount() const;
    void Paint(CPaintContext& pc, const unsigned char* data, std::int64_t shift,
               const HighlightRange* highlights) override;

private:
    void PaintColumn(CPaintContext& pc, CColumn& column, const unsigned char* data, std::int64_t shift,
                     const HighlightRange* highlights);

    std::vector<std::int64_t> m_charMap; // start columns of bytes 0 .. size - 1
    std::int64_t m_tail = 0;             // start column of every later byte
    std::vector<CellGlyph> m_glyphs;
};

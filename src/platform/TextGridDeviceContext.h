#pragma once

#include "platform/DeviceContext.h"
#include "platform/GlyphTable.h"

#include <string>
#include <vector>

// A device context whose cells are characters: one pixel is one cell, so a
// layout built with a cell size of 1 x 1 draws each character into one grid
// cell. Background and text colours are kept per cell for callers that want
// them (a cell takes the text colour of the last text or character drawn on
// it, black before any); the text of a row
// comes out as UTF-8 through the glyph table.
class CTextGridDeviceContext final : public CDeviceContext {
public:
    CTextGridDeviceContext(int columns, int rows);

    void TextOut(int x, int y, const unsigned char* text, int count) override;
    [[nodiscard]] Size TextExtent(const unsigned char* text, int count) override;
    void FillSolidRect(const Rect& rect, Colour colour) override;
    void SetBkColor(Colour colour) override { m_background = colour; }
    void SetTextColor(Colour colour) override { m_text = colour; }
    void SetBkOpaque(bool opaque) override { m_opaque = opaque; }
    void DrawCharacter(int x, int y, char32_t cp, int cells) override;

    [[nodiscard]] int Columns() const { return m_columns; }
    [[nodiscard]] int Rows() const { return m_rows; }
    [[nodiscard]] unsigned char ByteAt(int column, int row) const;
    [[nodiscard]] Colour ColourAt(int column, int row) const;
    [[nodiscard]] Colour TextColourAt(int column, int row) const;
    // The row's cells as UTF-8, trailing blanks removed; a character drawn
    // over cells stands in place of them.
    [[nodiscard]] std::string RowText(int row) const;
    // Blanks every cell and paints it with the given colour.
    void Clear(Colour colour);

private:
    int m_columns;
    int m_rows;
    std::vector<unsigned char> m_bytes;
    std::vector<Colour> m_colours;
    std::vector<Colour> m_textColours;
    std::vector<std::vector<GlyphTable::PlacedCharacter>> m_characters; // by row, left to right
    Colour m_background = 0xFFFFFF;
    Colour m_text = 0x000000;
    bool m_opaque = true;
};

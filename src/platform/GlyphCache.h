#pragma once

#include <QFont>
#include <QRawFont>

#include <array>
#include <memory>
#include <vector>

// The glyph of every byte value in one font, found once: for each byte the
// font that has it (the font itself or a fallback fontconfig picks) and the
// glyph index there. Drawing then places glyphs straight into their cells,
// with no text shaping at paint time.
class CGlyphCache {
public:
    struct Glyph {
        int font = -1; // index into Fonts(), -1 when no font has the glyph
        quint32 index = 0;
    };

    // The cache of a font, made on first use and kept for later paints.
    [[nodiscard]] static std::shared_ptr<const CGlyphCache> For(const QFont& font);

    explicit CGlyphCache(const QFont& font);

    [[nodiscard]] const Glyph& Of(unsigned char byte) const { return m_glyphs[byte]; }
    [[nodiscard]] const std::vector<QRawFont>& Fonts() const { return m_fonts; }
    // The cell of the font: the width and height of "0".
    [[nodiscard]] int CellWidth() const { return m_cellWidth; }
    [[nodiscard]] int CellHeight() const { return m_cellHeight; }
    [[nodiscard]] int Ascent() const { return m_ascent; }

private:
    int FontIndex(const QRawFont& raw);

    std::array<Glyph, 256> m_glyphs{};
    std::vector<QRawFont> m_fonts;
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    int m_ascent = 0;
};

#pragma once

#include <QFont>
#include <QRawFont>

#include <array>
#include <memory>
#include <unordered_map>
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
        qreal dx = 0; // where a combining mark goes, from the pen after its letter
    };

    // The cache of a font, made on first use and kept for later paints.
    [[nodiscard]] static std::shared_ptr<const CGlyphCache> For(const QFont& font);

    explicit CGlyphCache(const QFont& font);

    [[nodiscard]] const Glyph& Of(unsigned char byte) const { return m_glyphs[byte]; }
    // The glyph of a character of UTF-8 text, found on first use and kept.
    [[nodiscard]] Glyph OfCharacter(char32_t cp) const;
    [[nodiscard]] const std::vector<QRawFont>& Fonts() const { return m_fonts; }
    // The cell of the font: the width and height of "0".
    [[nodiscard]] int CellWidth() const { return m_cellWidth; }
    [[nodiscard]] int CellHeight() const { return m_cellHeight; }
    [[nodiscard]] int Ascent() const { return m_ascent; }

private:
    int FontIndex(const QRawFont& raw) const;
    [[nodiscard]] Glyph Find(const QString& text, bool mark) const;

    QFont m_font;
    std::array<Glyph, 256> m_glyphs{};
    // Both grow as characters are met; a cache is used from one thread.
    mutable std::vector<QRawFont> m_fonts;
    mutable std::unordered_map<char32_t, Glyph> m_characters;
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    int m_ascent = 0;
};

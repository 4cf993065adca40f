#pragma once

#include "platform/DeviceContext.h"

#include <QFont>
#include <QPointF>

#include <memory>
#include <vector>

class CGlyphCache;
class QPainter;

// A device context over a QPainter: a widget, an image or a printer page.
// Text is drawn in the text colour (black until set), each byte's glyph at the origin of its cell, on an
// opaque background of the current background colour.
class CQtDeviceContext final : public CDeviceContext {
public:
    explicit CQtDeviceContext(QPainter& painter);

    // The font all text is drawn and measured in.
    void SelectFont(const QFont& font);

    void TextOut(int x, int y, const unsigned char* text, int count) override;
    [[nodiscard]] Size TextExtent(const unsigned char* text, int count) override;
    void FillSolidRect(const Rect& rect, Colour colour) override;
    void SetBkColor(Colour colour) override { m_background = colour; }
    void SetTextColor(Colour colour) override { m_text = colour; }
    void SetBkOpaque(bool opaque) override { m_opaque = opaque; }
    void TextLine(int x, int y, const std::string& text) override;
    void DrawCharacter(int x, int y, char32_t cp, int cells) override;

private:
    QPainter& m_painter;
    std::shared_ptr<const CGlyphCache> m_glyphs;
    Colour m_background = 0xFFFFFF;
    Colour m_text = 0x000000;
    bool m_opaque = true;
    // Scratch for one glyph run per font, kept between calls.
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
};

// Qt's colour for a 0x00BBGGRR value.
[[nodiscard]] QColor ToQColor(Colour colour);

/*
 * Draws text in fixed cells on a QPainter, using glyphs looked up beforehand in the glyph cache of
 * the selected font. TextOut and DrawCharacter place glyphs themselves, while TextLine leaves the
 * layout to Qt and so may depart from the cell grid.
 */
#include "platform/qt/QtDeviceContext.h"

#include "platform/qt/DisplayPath.h"
#include "platform/qt/GlyphCache.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

QColor ToQColor(Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

CQtDeviceContext::CQtDeviceContext(QPainter& painter) : m_painter(painter), m_glyphs(CGlyphCache::For(painter.font()))
{
}

void CQtDeviceContext::SelectFont(const QFont& font)
{
    // Painter font and glyph cache change together: TextLine draws with the first but takes its
    // height and baseline from the second.
    m_painter.setFont(font);
    m_glyphs = CGlyphCache::For(font);
}

void CQtDeviceContext::TextOut(int x, int y, const unsigned char* text, int count)
{
    if (count <= 0)
        return;
    const int w = m_glyphs->CellWidth();
    const int h = m_glyphs->CellHeight();
    if (m_opaque)
        m_painter.fillRect(QRect(x, y, w * count, h), ToQColor(m_background));

    m_painter.setPen(ToQColor(m_text));
    const auto& fonts = m_glyphs->Fonts();
    const qreal baseline = y + m_glyphs->Ascent();
    // One run per font: the font itself first, fallbacks for the rest.
    for (int f = 0; f < static_cast<int>(fonts.size()); ++f) {
        m_indexes.clear();
        m_positions.clear();
        for (int i = 0; i < count; ++i) {
            const auto& glyph = m_glyphs->Of(text[i]);
            // A byte without a glyph has font -1, which matches no pass, so its cell shows only
            // the background.
            if (glyph.font != f)
                continue;
            m_indexes.push_back(glyph.index);
            // Each position comes from the cell, not from the glyph's advance: with x 10 and cells
            // 8 wide, byte 3 starts at 34.
            m_positions.emplace_back(x + i * w, baseline);
        }
        if (m_indexes.empty())
            continue;
        QGlyphRun run;
        run.setRawFont(fonts[static_cast<size_t>(f)]);
        // setRawData does not copy, so both vectors must stay unchanged until the run is drawn.
        run.setRawData(m_indexes.data(), m_positions.data(), static_cast<int>(m_indexes.size()));
        m_painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

void CQtDeviceContext::TextLine(int x, int y, const std::string& text)
{
    const QString line = DisplayPath(text);
    const QFontMetrics metrics(m_painter.font());
    // The width is measured from the converted line, since its characters need not be one cell
    // wide.
    if (m_opaque)
        m_painter.fillRect(QRect(x, y, metrics.horizontalAdvance(line), m_glyphs->CellHeight()),
                           ToQColor(m_background));
    m_painter.setPen(ToQColor(m_text));
    m_painter.drawText(QPointF(x, y + m_glyphs->Ascent()), line);
}

void CQtDeviceContext::DrawCharacter(int x, int y, char32_t cp, int)
{
    const CGlyphCache::Glyph glyph = m_glyphs->OfCharacter(cp);
    if (glyph.font < 0)
        return;
    m_painter.setPen(ToQColor(m_text));
    const quint32 index = glyph.index;
    const QPointF position(x + glyph.dx, y + m_glyphs->Ascent());
    QGlyphRun run;
    // Fonts() is read after OfCharacter, which may have just added the fallback font this index
    // refers to.
    run.setRawFont(m_glyphs->Fonts()[static_cast<size_t>(glyph.font)]);
    run.setRawData(&index, &position, 1);
    m_painter.drawGlyphRun(QPointF(0, 0), run);
}

Size CQtDeviceContext::TextExtent(const unsigned char*, int count)
{
    return Size{m_glyphs->CellWidth() * count, m_glyphs->CellHeight()};
}

void CQtDeviceContext::FillSolidRect(const Rect& rect, Colour colour)
{
    // Right and bottom are exclusive, so left 2 and right 5 give a width of 3.
    m_painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), ToQColor(colour));
}

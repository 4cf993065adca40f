#include "platform/qt/GlyphCache.h"

#include "platform/GlyphTable.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr int kCachedFonts = 16;
}

std::shared_ptr<const CGlyphCache> CGlyphCache::For(const QFont& font)
{
    // A few fonts are in use at a time (screen fonts of the open windows and a
    // printer font); beyond that the cache starts over.
    static QHash<QString, std::shared_ptr<const CGlyphCache>> caches;
    const QString key = font.key();
    auto found = caches.constFind(key);
    if (found != caches.constEnd())
        return *found;
    if (caches.size() >= kCachedFonts)
        caches.clear();
    auto cache = std::make_shared<CGlyphCache>(font);
    caches.insert(key, cache);
    return cache;
}

CGlyphCache::CGlyphCache(const QFont& font) : m_font(font)
{
    const QFontMetrics metrics(font);
    m_cellWidth = std::max(metrics.horizontalAdvance(QLatin1Char('0')), 1);
    m_cellHeight = std::max(metrics.height(), 1);
    m_ascent = metrics.ascent();

    for (int b = 0; b < 256; ++b) {
        const char32_t cp = GlyphTable::CodePoint(static_cast<unsigned char>(b));
        if (cp == U' ' || cp == U'\u00A0')
            continue; // blanks draw no glyph
        m_glyphs[static_cast<size_t>(b)] = Find(QString::fromUcs4(&cp, 1), false);
    }
}

CGlyphCache::Glyph CGlyphCache::OfCharacter(char32_t cp) const
{
    const auto found = m_characters.find(cp);
    if (found != m_characters.end())
        return found->second;
    // A combining mark is laid out after a letter, so that the font gives the
    // mark itself rather than a placeholder for a mark without a base.
    const QString text = QChar::combiningClass(cp) != 0 || QChar::category(cp) == QChar::Mark_NonSpacing
                             ? QStringLiteral("a") + QString::fromUcs4(&cp, 1)
                             : QString::fromUcs4(&cp, 1);
    const Glyph glyph = Find(text, text.size() > QString::fromUcs4(&cp, 1).size());
    m_characters.emplace(cp, glyph);
    return glyph;
}

// The glyph of the text's first character as Qt lays it out in the font,
// falling back on other fonts for what this one lacks; with mark, of its
// second, a combining mark laid out after a letter.
CGlyphCache::Glyph CGlyphCache::Find(const QString& text, bool mark) const
{
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // The runs come by font, not in order: the mark is the glyph furthest on.
    Glyph glyph;
    qreal at = -1;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
            if (indexes[i] == 0)
                continue;
            if (mark && positions[i].x() <= 0)
                continue; // the letter
            if (positions[i].x() > at) {
                at = positions[i].x();
                glyph = Glyph{FontIndex(run.rawFont()), indexes[i], 0};
                if (mark) {
                    // Fonts place marks in their own ways, and a fallback font
                    // cannot attach one to the letter of another: the mark is
                    // centred over the letter's cell.
                    const QRectF box = run.rawFont().boundingRect(indexes[i]);
                    glyph.dx = -m_cellWidth / 2.0 - box.center().x();
                }
            }
            if (!mark)
                return glyph;
        }
    }
    return glyph;
}

int CGlyphCache::FontIndex(const QRawFont& raw) const
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == raw)
            return static_cast<int>(i);
    m_fonts.push_back(raw);
    return static_cast<int>(m_fonts.size()) - 1;
}

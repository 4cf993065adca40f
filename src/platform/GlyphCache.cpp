#include "platform/GlyphCache.h"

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

// The first glyph, or the last, of the text as Qt lays it out in the font,
// falling back on other fonts for what this one lacks.
CGlyphCache::Glyph CGlyphCache::Find(const QString& text, bool last) const
{
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Glyph glyph;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const auto indexes = run.glyphIndexes();
        if (indexes.isEmpty())
            continue;
        const quint32 index = last ? indexes.back() : indexes.front();
        if (index == 0)
            continue;
        glyph = Glyph{FontIndex(run.rawFont()), index};
        if (!last)
            break;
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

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

CGlyphCache::CGlyphCache(const QFont& font)
{
    const QFontMetrics metrics(font);
    m_cellWidth = std::max(metrics.horizontalAdvance(QLatin1Char('0')), 1);
    m_cellHeight = std::max(metrics.height(), 1);
    m_ascent = metrics.ascent();

    for (int b = 0; b < 256; ++b) {
        const char32_t cp = GlyphTable::CodePoint(static_cast<unsigned char>(b));
        if (cp == U' ' || cp == U'\u00A0')
            continue; // blanks draw no glyph
        QTextLayout layout(QString::fromUcs4(&cp, 1), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const auto indexes = run.glyphIndexes();
            if (!indexes.isEmpty() && indexes.front() != 0) {
                m_glyphs[static_cast<size_t>(b)] = Glyph{FontIndex(run.rawFont()), indexes.front()};
                break;
            }
        }
    }
}

int CGlyphCache::FontIndex(const QRawFont& raw)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == raw)
            return static_cast<int>(i);
    m_fonts.push_back(raw);
    return static_cast<int>(m_fonts.size()) - 1;
}

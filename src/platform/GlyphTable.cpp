#include "platform/GlyphTable.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Control bytes as the classic PC character set draws them, but for the three
// whose glyphs other bytes already have (0x07, 0x14, 0x15); NUL as a small
// ring, so that it stands apart from a blank.
constexpr char32_t kControlGlyphs[32] = {
    U'\u25E6', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u25AA',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u2591', U'\u2592', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// 0x80-0x9F as the Western Windows code page draws them; its five unassigned
// bytes as a hollow square.
constexpr char32_t kHighControlGlyphs[32] = {
    U'\u20AC', U'\u25A1', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u25A1', U'\u017D', U'\u25A1',
    U'\u25A1', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u25A1', U'\u017E', U'\u0178',
};

std::array<char32_t, 256> MakeTable()
{
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x20)
            table[b] = kControlGlyphs[b];
        else if (b == 0x7F)
            table[b] = U'\u2302';
        else if (b >= 0x80 && b < 0xA0)
            table[b] = kHighControlGlyphs[b - 0x80];
        else if (b == 0xAD)
            table[b] = U'\u2010'; // a soft hyphen is invisible in most fonts
        else
            table[b] = static_cast<char32_t>(b);
    }
    return table;
}

bool Printable(unsigned char b)
{
    return b >= 0x20 && b < 0x7F;
}

} // namespace

const std::array<char32_t, 256>& GlyphTable::Table()
{
    static const std::array<char32_t, 256> table = MakeTable();
    return table;
}

const std::array<GlyphTable::Sequence, 256>& GlyphTable::Sequences()
{
    static const std::array<Sequence, 256> sequences = [] {
        std::array<Sequence, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char32_t cp = CodePoint(static_cast<unsigned char>(b));
            Sequence& s = table[static_cast<size_t>(b)];
            if (cp < 0x80) {
                s = {{static_cast<char>(cp)}, 1};
            } else if (cp < 0x800) {
                s = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
            } else {
                s = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (cp & 0x3F))},
                     3};
            }
        }
        return table;
    }();
    return sequences;
}

void GlyphTable::AppendUtf8(unsigned char byte, std::string& out)
{
    const Sequence& s = Sequences()[byte];
    out.append(s.bytes, s.length);
}

void GlyphTable::AppendUtf8(const unsigned char* bytes, size_t n, std::string& out)
{
    const auto& sequences = Sequences();
    size_t i = 0;
    while (i < n) {
        // A run of printable ASCII, which draws as itself.
        size_t j = i;
        while (j < n && bytes[j] >= 0x20 && bytes[j] < 0x7F)
            ++j;
        out.append(reinterpret_cast<const char*>(bytes + i), j - i);
        for (i = j; i < n && !(bytes[i] >= 0x20 && bytes[i] < 0x7F); ++i)
            out.append(sequences[bytes[i]].bytes, sequences[bytes[i]].length);
    }
}

char* GlyphTable::WriteUtf8(const unsigned char* bytes, size_t n, char* out)
{
    const auto& sequences = Sequences();
    size_t i = 0;
    while (i < n) {
        // Printable ASCII draws as itself. Dumps are mostly such runs: where
        // SSE2 is at hand, 16 bytes are stored at a time and the pen moves by
        // the printable ones among them; the room for three chars a byte
        // covers every such store.
#if defined(__SSE2__)
        const __m128i low = _mm_set1_epi8(0x20);
        const __m128i span = _mm_set1_epi8(0x7F - 0x20 - 1);
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            // b - 0x20 is at most 0x5E, unsigned, exactly for the printable bytes.
            const __m128i shifted = _mm_sub_epi8(v, low);
            const int inside = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(shifted, span), span));
            if (inside == 0xFFFF) {
                i += 16;
                out += 16;
                continue;
            }
            const auto k = static_cast<size_t>(__builtin_ctz(~inside & 0xFFFF));
            i += k;
            out += k;
            break;
        }
#endif
        for (; i < n && Printable(bytes[i]); ++i)
            *out++ = static_cast<char>(bytes[i]);
        // Every sequence is copied whole and the pen moves by its length.
        for (; i < n && !Printable(bytes[i]); ++i) {
            const Sequence& s = sequences[bytes[i]];
            std::memcpy(out, s.bytes, sizeof s.bytes);
            out += s.length;
        }
    }
    return out;
}

void GlyphTable::AppendCells(const unsigned char* bytes, int n, const std::vector<PlacedCharacter>& characters,
                             std::string& out)
{
    int end = n;
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    for (const PlacedCharacter& c : characters)
        end = std::max(end, std::min(c.column + c.cells, n));
    size_t next = 0; // the first character not yet out
    for (int column = 0; column <= end; ++column) {
        int covered = 0;
        for (; next < characters.size() && characters[next].column <= column; ++next) {
            if (characters[next].column < column)
                continue; // under a character before it
            AppendCodePoint(characters[next].cp, out);
            covered = std::max(covered, characters[next].cells);
        }
        if (column == end)
            break;
        if (covered > 0)
            column += covered - 1; // its cells show the character, not their bytes
        else
            AppendUtf8(bytes[column], out);
    }
}

void GlyphTable::AppendCodePoint(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string GlyphTable::Utf8(unsigned char byte)
{
    std::string s;
    AppendUtf8(byte, s);
    return s;
}

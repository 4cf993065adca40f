#pragma once

#include <array>
#include <string>
#include <vector>

// Which character each of the 256 byte values is drawn as. 0x20-0x7E are ASCII
// and 0xA0-0xFF Latin-1; the control bytes and 0x80-0x9F get visible glyphs that
// common monospace fonts hold, and NUL gets a glyph distinct from a blank.
class GlyphTable {
public:
    [[nodiscard]] static char32_t CodePoint(unsigned char byte) { return Table()[byte]; }
    // The glyph of the byte as UTF-8.
    [[nodiscard]] static std::string Utf8(unsigned char byte);
    // Appends the glyph of the byte to out as UTF-8.
    static void AppendUtf8(unsigned char byte, std::string& out);
    // Appends the glyphs of n bytes; printable ASCII goes through unchanged.
    static void AppendUtf8(const unsigned char* bytes, size_t n, std::string& out);
    // A character of UTF-8 text that stands in place of the cells from column
    // on; with no cells it goes before the cell at column.
    struct PlacedCharacter {
        int column;
        char32_t cp;
        int cells;
    };
    // Appends the glyphs of n cells with the characters, sorted by column, in
    // place of the cells they cover; blanks at the end are left out.
    static void AppendCells(const unsigned char* bytes, int n, const std::vector<PlacedCharacter>& characters,
                            std::string& out);
    // Appends a code point as UTF-8.
    static void AppendCodePoint(char32_t cp, std::string& out);
    // Writes the glyphs of n bytes as UTF-8 from out on, which has room for
    // 3 n chars, and returns the end of what it wrote.
    static char* WriteUtf8(const unsigned char* bytes, size_t n, char* out);

private:
    static const std::array<char32_t, 256>& Table();
    // Every glyph's UTF-8 sequence, made once: up to three bytes and the count.
    struct Sequence {
        char bytes[3];
        unsigned char length;
    };
    static const std::array<Sequence, 256>& Sequences();
};

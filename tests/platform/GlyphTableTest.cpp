/*
 * Checks how the 256 byte values become glyphs, as code points and as UTF-8. The code points are
 * tested over the whole range and four encodings against literal bytes. The bulk writer is then
 * compared with Utf8, so that last test shows the two agree, not that the glyphs are right.
 */
#include "platform/GlyphTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

TEST(GlyphTable, EveryByteHasItsOwnVisibleGlyphButForTheUnassignedOnes)
{
    std::set<char32_t> seen;
    int unassigned = 0;
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = GlyphTable::CodePoint(static_cast<unsigned char>(b));
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(cp, static_cast<char32_t>(b));
        } else if (b >= 0xA0 && b != 0xAD) {
            EXPECT_EQ(cp, static_cast<char32_t>(b));
        } else {
            // Control bytes and 0x7F-0x9F are not drawn as themselves.
            EXPECT_NE(cp, static_cast<char32_t>(b)) << b;
            EXPECT_GE(cp, 0xA0u) << b;
        }
        // Bytes may share only the box, so it is counted and kept out of the set. A control byte
        // drawn as U+00B7 would fail later, when byte 0xB7 inserts the same code point.
        if (cp == U'\u25A1')
            ++unassigned;
        else
            EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its glyph";
    }
    EXPECT_EQ(unassigned, 5);
    EXPECT_NE(GlyphTable::CodePoint(0), U' ');
}

TEST(GlyphTable, Utf8)
{
    EXPECT_EQ(GlyphTable::Utf8('A'), "A");
    EXPECT_EQ(GlyphTable::Utf8(0xE9), "\xC3\xA9");
    EXPECT_EQ(GlyphTable::Utf8(0x80), "\xE2\x82\xAC");
    EXPECT_EQ(GlyphTable::Utf8(0x00), "\xE2\x97\xA6");
}

// The bulk writer gives what the glyphs one by one give, for runs of every
// length around its 16-byte steps and bytes of every kind among them.
TEST(GlyphTable, WriteUtf8EqualsTheGlyphsOneByOne)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 4096; ++i) // long printable runs broken by other bytes
        bytes.push_back(static_cast<unsigned char>(i % 97 == 0 ? (i / 97) % 256 : 0x20 + (i * 7) % 95));
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<unsigned char>(b));
    // From 3900 on there are 196 printable bytes and then all 256 values, so the longest run there
    // has 452 bytes.
    for (size_t start : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{3900}}) {
        for (size_t n : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{33}, bytes.size() - start}) {
            n = std::min(n, bytes.size() - start);
            std::string expected;
            for (size_t i = 0; i < n; ++i)
                expected += GlyphTable::Utf8(bytes[start + i]);
            // A code point up to U+FFFF takes at most three bytes; the extra one keeps the buffer
            // from being empty when n is 0.
            std::vector<char> out(3 * n + 1, '#');
            const char* const begin = out.data();
            const char* end = GlyphTable::WriteUtf8(bytes.data() + start, n, out.data());
            EXPECT_EQ(std::string(begin, end), expected) << "start " << start << " n " << n;
        }
    }
}

/*
 * Checks the glyph given to each of the 256 byte values, which must differ from one another but
 * for five bytes that share a hollow box, and the UTF-8 text of four of them.
 */
#include "platform/GlyphTable.h"

#include <gtest/gtest.h>

#include <set>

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
        // The box is counted and kept out of the set, since several bytes may share it; for other
        // glyphs insert gives false when one repeats.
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

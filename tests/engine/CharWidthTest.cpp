/*
 * Checks how a UTF-8 character is decoded from the front of a byte buffer and how many grid cells
 * a code point takes. The decoding test runs a table of byte strings through Decode; the width
 * test asks Cells directly, then walks the range table that the widths rest on.
 */
#include "engine/CharWidth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    char32_t cp;
    // Tells success from failure, which cells cannot: the combining acute has length 2 and yet 0
    // cells.
    int length; // 0: no printable character
    int cells;
    // Set when the bytes end inside a sequence that more bytes could complete: e4 b8 lacks its
    // third byte, while ed a0 could only lead to a surrogate.
    bool cut;
};

TEST(CharWidth, DecodeTakesWellFormedPrintableSequencesOnly)
{
    const DecodeCase cases[] = {
        {"ASCII", "A", U'A', 1, 1, false},
        {"a control byte", "\x01", 0, 0, 0, false},
        {"DEL", "\x7f", 0, 0, 0, false},
        {"e acute, 2 bytes", "\xc3\xa9", U'\u00e9', 2, 1, false},
        {"a CJK ideograph, 3 bytes and 2 cells", "\xe4\xb8\xad", U'\u4e2d', 3, 2, false},
        {"an emoji, 4 bytes and 2 cells", "\xf0\x9f\x98\x80", U'\U0001F600', 4, 2, false},
        {"a combining acute, 0 cells", "\xcc\x81", U'\u0301', 2, 0, false},
        {"a lone continuation byte", "\x80", 0, 0, 0, false},
        {"an overlong slash", "\xc0\xaf", 0, 0, 0, false},
        {"an overlong 3-byte form", "\xe0\x80\xaf", 0, 0, 0, false},
        {"a surrogate", "\xed\xa0\x80", 0, 0, 0, false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 0, 0, 0, false},
        {"a C1 control", "\xc2\x85", 0, 0, 0, false},
        {"an unassigned code point", "\xcd\xb8", 0, 0, 0, false},
        {"a lead byte and ASCII", "\xe4\x41\x41", 0, 0, 0, false},
        {"a sequence cut by the end", "\xe4\xb8", 0, 0, 0, true},
        {"a cut emoji", "\xf0\x9f\x98", 0, 0, 0, true},
        {"a cut surrogate is no prefix", "\xed\xa0", 0, 0, 0, false},
        {"the last code point", "\xf4\x8f\xbf\xbd", U'\U0010FFFD', 4, 1, false},
    };
    for (const DecodeCase& c : cases) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const CharWidth::Char got = CharWidth::Decode(p, static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(got.length, c.length) << c.what;
        EXPECT_EQ(got.cut, c.cut) << c.what;
        // A failed decode is judged by length and cut alone, so the zeros for cp and cells in
        // those rows are placeholders.
        if (c.length > 0) {
            EXPECT_EQ(got.cp, c.cp) << c.what;
            EXPECT_EQ(got.cells, c.cells) << c.what;
        }
    }
    // An empty buffer yields no character, even with a null pointer.
    EXPECT_EQ(CharWidth::Decode(nullptr, 0).length, 0);
}

TEST(CharWidth, CellsFollowTheTableAtItsEdges)
{
    EXPECT_EQ(CharWidth::Cells(U' '), 1);
    // -1 marks a code point that is not printable, as distinct from 0 for one that prints without
    // advancing.
    EXPECT_EQ(CharWidth::Cells(U'\t'), -1);
    EXPECT_EQ(CharWidth::Cells(U'\u00a0'), 1);
    EXPECT_EQ(CharWidth::Cells(U'\u1100'), 2); // the first wide range: Hangul jamo
    EXPECT_EQ(CharWidth::Cells(U'\u3000'), 2); // the ideographic space
    EXPECT_EQ(CharWidth::Cells(U'\uff01'), 2); // fullwidth forms
    EXPECT_EQ(CharWidth::Cells(U'\uff61'), 1); // halfwidth forms
    EXPECT_EQ(CharWidth::Cells(U'\u200b'), 0); // zero width space
    // Given as a number because a character literal cannot name a surrogate.
    EXPECT_EQ(CharWidth::Cells(0xD800), -1);
    EXPECT_EQ(CharWidth::Cells(0x10FFFF), -1);
    // The ranges are sorted and apart, so that a binary search finds them.
    for (std::size_t i = 1; i < CharWidth::kRangeCount; ++i)
        EXPECT_LT(CharWidth::kRanges[i - 1].last, CharWidth::kRanges[i].first) << i;
}

} // namespace

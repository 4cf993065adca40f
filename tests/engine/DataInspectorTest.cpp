/*
 * Pins down the text that CDataInspector::Rows gives for the bytes at a position: integers and
 * floats in both byte orders, the UTF-8 character there, and the bits of the first byte. Most
 * tests are tables of a hex string, a row name and the expected text. Check takes each entry
 * through RowsOf, which parses the hex, calls Rows and indexes the result by name. The last test
 * calls Rows directly, because it also compares the order of the rows and shortens the span byte
 * by byte.
 */
#include "engine/DataInspector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// "3F 80 00 00" as bytes.
std::vector<unsigned char> Hex(const std::string& text)
{
    std::vector<unsigned char> bytes;
    // Steps over two digits and one separator at a time. "C3 A9" has 5 characters, so pairs start
    // at 0 and 3 and the loop stops at 6; the last pair needs no trailing blank. Empty text gives
    // no bytes, and a pair that does not begin with a hex number makes std::stoi throw.
    for (std::size_t at = 0; at + 1 < text.size(); at += 3)
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(at, 2), nullptr, 16)));
    return bytes;
}

std::map<std::string, std::string> RowsOf(const std::string& hex)
{
    std::map<std::string, std::string> rows;
    // On a repeated name emplace keeps the first row and reports false, which fails the test but
    // lets the loop go on. An ASSERT could not stand here, since it returns without a value.
    for (const auto& row : CDataInspector::Rows(Hex(hex)))
        EXPECT_TRUE(rows.emplace(row.name, row.text).second) << "two rows named " << row.name;
    return rows;
}

struct Case {
    const char* bytes;
    const char* row;
    const char* text;
};

void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Every table fails on the same lines below, so the trace tells which entry it was.
        SCOPED_TRACE(std::string(c.bytes) + " as " + c.row);
        const auto rows = RowsOf(c.bytes);
        // Leaves Check at once if the row is missing, skipping the rest of the table; at() would
        // throw otherwise. A wrong text only fails its own entry.
        ASSERT_TRUE(rows.count(c.row));
        EXPECT_EQ(rows.at(c.row), c.text);
    }
}

TEST(DataInspectorTest, IntegersReadInBothByteOrdersSignedAndUnsigned)
{
    // All bytes differ, so a misplaced one changes the value: 01 02 is 2 * 256 + 1 = 513
    // little-endian and 1 * 256 + 2 = 258 big-endian.
    const char* rising = "01 02 03 04 05 06 07 08";
    // Every byte has its top bit set, so signed and unsigned rows must differ in either order: FF
    // FE little-endian is 0xFEFF, 65279 unsigned and 65279 - 65536 = -257 signed.
    const char* falling = "FF FE FD FC FB FA F9 F8";
    const char* lowest = "80 00 00 00 00 00 00 00";
    Check({
        {rising, "Int8", "1"},
        {rising, "UInt8", "1"},
        {rising, "Int16 LE", "513"},
        {rising, "Int16 BE", "258"},
        {rising, "Int32 LE", "67305985"},
        {rising, "Int32 BE", "16909060"},
        {rising, "UInt32 BE", "16909060"},
        {rising, "Int64 LE", "578437695752307201"},
        {rising, "Int64 BE", "72623859790382856"},
        {falling, "Int8", "-1"},
        {falling, "UInt8", "255"},
        {falling, "Int16 LE", "-257"},
        {falling, "Int16 BE", "-2"},
        {falling, "UInt16 LE", "65279"},
        {falling, "UInt16 BE", "65534"},
        {falling, "Int32 LE", "-50462977"},
        {falling, "Int32 BE", "-66052"},
        {falling, "UInt32 LE", "4244504319"},
        {falling, "UInt32 BE", "4294901244"},
        {falling, "Int64 LE", "-506097522914230529"},
        {falling, "Int64 BE", "-283686952306184"},
        {falling, "UInt64 LE", "17940646550795321087"},
        {falling, "UInt64 BE", "18446460386757245432"},
        {lowest, "Int8", "-128"},
        {lowest, "Int64 BE", "-9223372036854775808"},
        {lowest, "UInt64 BE", "9223372036854775808"},
        {lowest, "Int64 LE", "128"},
    });
}

// The shortest text that reads back as the same value, whatever the locale's
// decimal point; the special values by name with their signs.
TEST(DataInspectorTest, FloatsReadInBothByteOrdersWithTheirSpecialValues)
{
    // 3D CC CC CD must give "0.1": formatted after widening to double it would show more digits.
    // With all exponent bits set, a zero fraction means infinity and any other a NaN, so the final
    // 01 in the last entry is what makes it -NaN.
    Check({
        {"3F 80 00 00", "Float32 BE", "1"},
        {"00 00 80 3F", "Float32 LE", "1"},
        {"C0 00 00 00", "Float32 BE", "-2"},
        {"3D CC CC CD", "Float32 BE", "0.1"},
        {"40 49 0F DB", "Float32 BE", "3.1415927"},
        {"80 00 00 00", "Float32 BE", "-0"},
        {"00 00 00 80", "Float32 LE", "-0"},
        {"00 00 00 01", "Float32 BE", "1e-45"},
        {"00 7F FF FF", "Float32 BE", "1.1754942e-38"},
        {"7F 80 00 00", "Float32 BE", "Infinity"},
        {"FF 80 00 00", "Float32 BE", "-Infinity"},
        {"7F C0 00 00", "Float32 BE", "NaN"},
        {"FF C0 00 01", "Float32 BE", "-NaN"},
        {"3F F0 00 00 00 00 00 00", "Float64 BE", "1"},
        {"00 00 00 00 00 00 F0 3F", "Float64 LE", "1"},
        {"40 09 21 FB 54 44 2D 18", "Float64 BE", "3.141592653589793"},
        {"18 2D 44 54 FB 21 09 40", "Float64 LE", "3.141592653589793"},
        {"C0 5E DD 2F 1A 9F BE 77", "Float64 BE", "-123.456"},
        {"80 00 00 00 00 00 00 00", "Float64 BE", "-0"},
        {"00 00 00 00 00 00 00 01", "Float64 BE", "5e-324"},
        {"01 00 00 00 00 00 00 00", "Float64 LE", "5e-324"},
        {"7F F0 00 00 00 00 00 00", "Float64 BE", "Infinity"},
        {"00 00 00 00 00 00 F0 FF", "Float64 LE", "-Infinity"},
        {"7F F8 00 00 00 00 00 00", "Float64 BE", "NaN"},
        {"FF F0 00 00 00 00 00 01", "Float64 BE", "-NaN"},
    });
}

// Only the first character counts, so the 41 after the euro sign changes nothing. The invalid
// sequences sit at the edges of the rules: E0 9F BF decodes to U+07FF, the last value that fits
// two bytes, and F4 90 80 80 to 0x100000 + 0x10000 = U+110000, the first past the limit.
TEST(DataInspectorTest, Utf8NamesCharactersAndSaysWhyASequenceIsInvalid)
{
    Check({
        {"41", "UTF-8", "U+0041 A LATIN CAPITAL LETTER A"},
        {"20", "UTF-8", "U+0020 SPACE"},
        {"00", "UTF-8", "U+0000 <control-0000>"},
        {"0A", "UTF-8", "U+000A <control-000A>"},
        {"C3 A9", "UTF-8", "U+00E9 \xc3\xa9 LATIN SMALL LETTER E WITH ACUTE"},
        {"E2 82 AC 41", "UTF-8", "U+20AC \xe2\x82\xac EURO SIGN"},
        {"F0 9F 98 80", "UTF-8", "U+1F600 \xf0\x9f\x98\x80 GRINNING FACE"},
        {"F4 8F BF BF", "UTF-8", "U+10FFFF <noncharacter-10FFFF>"},
        {"80 41", "UTF-8", "invalid: a continuation byte"},
        {"BF", "UTF-8", "invalid: a continuation byte"},
        {"F8 80 80 80 80", "UTF-8", "invalid: a byte that starts no character"},
        {"FF", "UTF-8", "invalid: a byte that starts no character"},
        {"C3 41", "UTF-8", "invalid: byte 2 of 2 does not continue it"},
        {"F0 9F 41 80", "UTF-8", "invalid: byte 3 of 4 does not continue it"},
        {"C0 AF", "UTF-8", "invalid: overlong U+002F"},
        {"C1 BF", "UTF-8", "invalid: overlong U+007F"},
        {"E0 80 AF", "UTF-8", "invalid: overlong U+002F"},
        {"E0 9F BF", "UTF-8", "invalid: overlong U+07FF"},
        {"F0 80 80 AF", "UTF-8", "invalid: overlong U+002F"},
        {"F0 8F BF BF", "UTF-8", "invalid: overlong U+FFFF"},
        {"ED A0 80", "UTF-8", "invalid: surrogate U+D800"},
        {"ED BF BF", "UTF-8", "invalid: surrogate U+DFFF"},
        {"F4 90 80 80", "UTF-8", "invalid: U+110000 is past U+10FFFF"},
        {"F7 BF BF BF", "UTF-8", "invalid: U+1FFFFF is past U+10FFFF"},
        // The file ends inside the character: it cannot be read.
        {"F0 9F 98", "UTF-8", "\xe2\x80\x94"},
        {"C3", "UTF-8", "\xe2\x80\x94"},
        // A break shows before the end does.
        {"E2 41", "UTF-8", "invalid: byte 2 of 3 does not continue it"},
        {"A5", "Bits", "1010 0101"},
        {"00", "Bits", "0000 0000"},
        {"FF 00", "Bits", "1111 1111"},
    });
}

// Each kind needs as many bytes as it is wide: with fewer left before the end
// of the file it shows the cut mark, with enough a value. Bytes past the
// eighth never change a row.
TEST(DataInspectorTest, AValueCutByTheEndOfTheFileShowsTheCutMark)
{
    // Doubles as the full list of rows, so a row added to the inspector must be added here too.
    // UTF-8 needs one byte only because the data below is ASCII; a lead byte such as E2 would need
    // more.
    const std::map<std::string, std::size_t> widths = {
        {"Int8", 1},       {"UInt8", 1},      {"Int16 LE", 2},   {"Int16 BE", 2},  {"UInt16 LE", 2},
        {"UInt16 BE", 2},  {"Int32 LE", 4},   {"Int32 BE", 4},   {"UInt32 LE", 4}, {"UInt32 BE", 4},
        {"Int64 LE", 8},   {"Int64 BE", 8},   {"UInt64 LE", 8},  {"UInt64 BE", 8}, {"Float32 LE", 4},
        {"Float32 BE", 4}, {"Float64 LE", 8}, {"Float64 BE", 8}, {"UTF-8", 1},     {"Bits", 1},
    };
    // Two bytes more than the widest kind, to show that the extra ones are ignored.
    const std::vector<unsigned char> bytes = Hex("41 42 43 44 45 46 47 48 49 4A");
    const auto all = CDataInspector::Rows(std::span(bytes).first(8));
    EXPECT_EQ(CDataInspector::Rows(bytes), all);
    // Starts at 0, where even the one-byte rows are cut. With 3 left, the one- and two-byte kinds
    // have values and the wider ones do not.
    for (std::size_t left = 0; left <= 8; ++left) {
        SCOPED_TRACE(left);
        const auto rows = CDataInspector::Rows(std::span(bytes).first(left));
        ASSERT_EQ(rows.size(), widths.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            ASSERT_TRUE(widths.count(rows[i].name));
            // Rows keep their places however few bytes are left; only their text changes.
            EXPECT_EQ(rows[i].name, all[i].name);
            const bool fits = widths.at(rows[i].name) <= left;
            EXPECT_EQ(rows[i].text, fits ? all[i].text : std::string(CDataInspector::kCut));
        }
    }
    // 0x4142 is 65 * 256 + 66 = 16706, while three bytes are not padded out to an Int32. The dash
    // is spelled out in bytes here because the loop above compares with kCut itself and would
    // accept any mark.
    Check({{"41 42 43", "Int16 BE", "16706"}, {"41 42 43", "Int32 BE", "\xe2\x80\x94"}});
}

} // namespace

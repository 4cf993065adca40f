#include "app/TextDump.h"
#include "platform/EscapedText.h"
#include "platform/GlyphTable.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct DumpResult {
    int status;
    std::string out;
    std::string err;
};

DumpResult Dump(const std::string& path, const DumpOptions& options)
{
    std::ostringstream out, err;
    const int status = RunTextDump(path, options, out, err);
    return {status, out.str(), err.str()};
}

DumpOptions Options(std::optional<DisplayMode> mode, int cols, std::optional<int> rows = std::nullopt)
{
    DumpOptions o;
    o.mode = mode;
    o.cols = cols;
    o.rows = rows;
    return o;
}

class TextDumpTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(TextDumpTest, HexModeOfABinaryFile)
{
    const std::string path = dir.Write("bin", std::string("AB\0\x01\xe9", 5) + "xyz");
    const auto r = Dump(path, Options(std::nullopt, 30)); // detected as Hex: 5 bytes per row
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "  +++= |0          :   |0  :\n"
                     "00000  41 42 00 01 e9  AB\xE2\x97\xA6\xE2\x98\xBA\xC3\xA9\n"
                     "00005  78 79 7a        xyz\n");
}

TEST_F(TextDumpTest, RawModeHidingNulls)
{
    const std::string path = dir.Write("raw", std::string("a\0b\ncdefghijklmnop", 18));
    DumpOptions o = Options(DisplayMode::Raw, 16);
    o.hideNulls = true;
    const auto r = Dump(path, o);
    EXPECT_EQ(r.out, "  +++= |0  :  0\n"
                     "00000  a b\xE2\x97\x99"
                     "cdef\n"
                     "00008  ghijklmn\n"
                     "00010  op\n");
}

TEST_F(TextDumpTest, TextModeCutsLongLinesAndMarksThem)
{
    const std::string path = dir.Write("text", "short\nthis line is too long\n\tx\n");
    const auto r = Dump(path, Options(DisplayMode::Text, 20));
    EXPECT_EQ(r.out, "  col=     :   1|0\n"
                     "00001  short\n"
                     "00002  this line is+\n"
                     "00003          x\n");
}

TEST_F(TextDumpTest, WrapModeBreaksLinesAndNumbersOnlyTheirFirstRow)
{
    const std::string path = dir.Write("wrap", "0123456789abcdef\nend");
    const auto r = Dump(path, Options(DisplayMode::Wrap, 18));
    EXPECT_EQ(r.out, "  col=     :   1|\n"
                     "00001  0123456789\n"
                     "       abcdef\n"
                     "00002  end\n");
}

TEST_F(TextDumpTest, RowsAndTopGiveOneScreen)
{
    std::string text;
    for (int i = 1; i <= 50; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string path = dir.Write("lines", text);
    DumpOptions o = Options(DisplayMode::Text, 20, 3);
    o.top = 9; // inside line 2: normalised to its start
    const auto r = Dump(path, o);
    EXPECT_EQ(r.out, "  col=     :   1|0\n"
                     "00002  line 2\n"
                     "00003  line 3\n");
}

// A whole-file dump goes page by page; rows across page ends come out as a
// single tall window would show them.
TEST_F(TextDumpTest, WholeFileDumpShowsEveryRowOnceAcrossPages)
{
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += (i == 256 ? std::string(25, 'w') : "l" + std::to_string(i)) + "\n";
    const std::string path = dir.Write("long", text);
    const auto r = Dump(path, Options(DisplayMode::Wrap, 18));
    std::istringstream lines(r.out);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);)
        out.push_back(line);
    ASSERT_EQ(out.size(), 1u + 300u + 2u); // line 256 takes three rows
    EXPECT_EQ(out[1], "00001  l1");
    EXPECT_EQ(out[256], "00256  wwwwwwwwww");
    EXPECT_EQ(out[257], "       wwwwwwwwww"); // the first row of the second page
    EXPECT_EQ(out[258], "       wwwww");
    EXPECT_EQ(out[302], "00300  l300");

    const std::string bytes(1000, 'b');
    const auto hex = Dump(dir.Write("bytes", bytes), Options(DisplayMode::Hex, 80));
    EXPECT_EQ(std::count(hex.out.begin(), hex.out.end(), '\n'), 1 + (1000 + 16) / 17);
}

// The last page is pulled back to a full page, so it starts with rows already
// out; a wrapped line that goes on past them keeps its number on its first row
// only.
TEST_F(TextDumpTest, TheLastPageGoesOnWithALineAlreadyStarted)
{
    std::string text;
    for (int i = 1; i < 240; ++i)
        text += "l" + std::to_string(i) + "\n";
    text += std::string(600, 'w') + "\n"; // 60 rows, from row 240 across the page end
    const auto r = Dump(dir.Write("lastpage", text), Options(DisplayMode::Wrap, 18));
    std::istringstream lines(r.out);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);)
        out.push_back(line);
    ASSERT_GE(out.size(), 300u);
    EXPECT_EQ(out[240], "00240  wwwwwwwwww");
    for (size_t i = 241; i < 300; ++i)
        EXPECT_EQ(out[i], "       wwwwwwwwww") << "row " << i;
}

// A file of `size` bytes that ends with `tail`, holes before it: a large file
// that takes no disk space.
std::string SparseFileEndingWith(const TempDir& dir, const std::string& name, off_t size, const std::string& tail)
{
    const std::string path = dir.PathOf(name);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    const off_t at = size - static_cast<off_t>(tail.size());
    EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), at), static_cast<ssize_t>(tail.size()));
    ::close(fd);
    return path;
}

// Offsets and line numbers come out whole, however many digits the file's
// largest needs, with the heading before the column's last cell; files up to
// 16 MiB and under a million lines come out as they always have.
TEST_F(TextDumpTest, OffsetsAndLineNumbersComeOutWhole)
{
    std::string lines999999(999'998, '\n');
    lines999999 += "end\n";
    std::string lines1000000(999'999, '\n');
    lines1000000 += "end\n";
    struct Case {
        const char* what;
        std::string path;
        DumpOptions options;
        std::string out;
    };
    auto screen = [](DisplayMode mode, int cols, int rows, std::int64_t top) {
        DumpOptions o = Options(mode, cols, rows);
        o.top = top;
        return o;
    };
    const Case cases[] = {
        {"16 MiB, Hex", SparseFileEndingWith(dir, "16m", 16 << 20, "ABCDEFGH"),
         screen(DisplayMode::Hex, 41, 2, 0xFFFFF8),
         "  +++= |8          :            |8  :  0\n"
         "fffff8 41 42 43 44 45 46 47 48  ABCDEFGH\n"},
        {"16 MiB + 1, Hex", SparseFileEndingWith(dir, "16m1", (16 << 20) + 1, "ABCDEFGHI"),
         screen(DisplayMode::Hex, 42, 3, 0xFFFFF8),
         "   +++= |8          :            |8  :  0\n"
         "fffff8  41 42 43 44 45 46 47 48  ABCDEFGH\n"
         "1000000 49                       I\n"},
        {"16 MiB + 1, Raw", dir.PathOf("16m1"), screen(DisplayMode::Raw, 17, 3, 0xFFFFF8),
         "   +++= |8  :  0\n"
         "fffff8  ABCDEFGH\n"
         "1000000 I\n"},
        {"999,999 lines, Text", dir.Write("999999", lines999999), screen(DisplayMode::Text, 20, 2, 999'998),
         "  col=     :   1|0\n"
         "999999 end\n"},
        {"1,000,000 lines, Text", dir.Write("1000000", lines1000000), screen(DisplayMode::Text, 20, 2, 999'999),
         "   col=     :   1|0\n"
         "1000000 end\n"},
    };
    for (const auto& c : cases) {
        const auto r = Dump(c.path, c.options);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

// A wrapped line of a file of ten million lines, continued across the join of
// two pages of the whole-file dump: its rows on the second page leave the
// whole column of numbers blank.
TEST_F(TextDumpTest, AContinuedLineLeavesTheWholeNumberColumnBlank)
{
    std::string text(9'999'999, '\n');
    text += std::string(3000, 'w'); // line 10,000,000: 300 rows of 10
    DumpOptions o = Options(DisplayMode::Wrap, 20);
    o.top = 9'999'999;
    const auto r = Dump(dir.Write("tenmillion", text), o);
    std::string expected = "    col=     :   1|\n"
                           "10000000 wwwwwwwwww\n";
    for (int row = 1; row < 300; ++row)
        expected += "         wwwwwwwwww\n";
    EXPECT_EQ(r.out, expected);
}

// The data rows of a whole-file dump, its header left out.
std::vector<std::string> DataRowsOf(const std::string& out)
{
    std::istringstream lines(out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

std::string WithoutTrailingBlanks(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Rows a page of the whole-file dump adds (the header is not one of them).
constexpr int kDumpPageRows = 256;

// Sizes around the joins of pages of `unit` rows: one or two pages and a few
// units either side, and a short last page at random.
std::vector<int> SizesAroundPageJoins(int unit, std::mt19937& rng)
{
    std::vector<int> sizes;
    for (int pages = 1; pages <= 2; ++pages) {
        const int join = pages * kDumpPageRows * unit;
        for (int d : {-unit - 1, -unit, -1, 0, 1, 2, unit - 1, unit, unit + 1, 3 * unit + 1})
            if (join + d >= 0)
                sizes.push_back(join + d);
        sizes.push_back(join + std::uniform_int_distribution<int>(1, kDumpPageRows * unit - 1)(rng));
    }
    return sizes;
}

// Raw and Hex mode: a file of any size past a page, with a short last page,
// comes out with every byte once, on rows at multiples of the row width from
// 0 that show its bytes, as a window scrolled from the top shows them.
TEST_F(TextDumpTest, WholeFileDumpPrintsEveryByteOnceAcrossPageJoins)
{
    std::mt19937 rng(1600);
    struct ByteMode {
        DisplayMode mode;
        int (*rowWidth)(int cols);
        std::vector<int> cols; // each wide enough for its character column
    };
    const ByteMode modes[] = {
        {DisplayMode::Raw, [](int cols) { return cols - 8; }, {9, 12, 17, 24, 36, 41, 73, 81}},
        {DisplayMode::Hex, [](int cols) { return (cols - 9) / 4; }, {13, 17, 24, 36, 41, 73, 81}},
    };
    for (const ByteMode& m : modes) {
        for (int cols : m.cols) {
            const int w = m.rowWidth(cols);
            for (int size : SizesAroundPageJoins(w, rng)) {
                std::string data(static_cast<size_t>(size), '\0');
                for (auto& ch : data)
                    ch = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
                const auto rows = DataRowsOf(Dump(dir.Write("bytes", data), Options(m.mode, cols)).out);
                const std::string what = std::to_string(size) + " bytes, " + std::to_string(cols) + " columns, " +
                                         (m.mode == DisplayMode::Raw ? "Raw" : "Hex");
                ASSERT_EQ(rows.size(), static_cast<size_t>((size + w - 1) / w)) << what;
                for (size_t r = 0; r < rows.size(); ++r) {
                    const std::string& row = rows[r];
                    const int offset = static_cast<int>(r) * w;
                    const int count = std::min(w, size - offset);
                    ASSERT_EQ(std::stoi(row.substr(0, row.find(' ')), nullptr, 16), offset) << what << ", row " << r;
                    std::string glyphs;
                    for (int i = 0; i < count; ++i) {
                        const auto byte = static_cast<unsigned char>(data[static_cast<size_t>(offset + i)]);
                        glyphs += GlyphTable::Utf8(byte);
                        if (m.mode == DisplayMode::Hex) {
                            ASSERT_EQ(std::stoi(row.substr(7 + 3 * static_cast<size_t>(i), 2), nullptr, 16), byte)
                                << what << ", byte " << offset + i;
                        }
                    }
                    const std::string shown = WithoutTrailingBlanks(glyphs);
                    ASSERT_GE(row.size(), shown.size()) << what << ", row " << r;
                    ASSERT_EQ(row.substr(row.size() - shown.size()), shown) << what << ", row " << r;
                }
            }
        }
    }
}

// --bytes-per-row: rows of 8, 16 or 32 bytes whatever the columns, the hex
// digits in groups of 4 (of 8 with 32); a grid narrower than the row shows its
// start. Every byte comes out once across the joins of pages.
TEST_F(TextDumpTest, FixedBytesPerRowInBothByteModes)
{
    const std::string path = dir.Write("abc", "ABCDEFGHIJKLMNOPQRST");
    DumpOptions o = Options(DisplayMode::Hex, 80);
    o.bytesPerRow = 8;
    EXPECT_EQ(Dump(path, o).out, "  +++= |0" + std::string(11, ' ') + ":" + std::string(12, ' ') +
                                     "|0  :  0\n"
                                     "00000  41 42 43 44  45 46 47 48  ABCDEFGH\n"
                                     "00008  49 4a 4b 4c  4d 4e 4f 50  IJKLMNOP\n"
                                     "00010  51 52 53 54" +
                                     std::string(15, ' ') + "QRST\n");
    o.mode = DisplayMode::Raw;
    o.bytesPerRow = 16;
    EXPECT_EQ(Dump(path, o).out, "  +++= |0  :  0|8  :  1\n"
                                 "00000  ABCDEFGHIJKLMNOP\n"
                                 "00010  QRST\n");
    o.mode = DisplayMode::Hex;
    o.bytesPerRow = 32;
    o.cols = 20;
    EXPECT_EQ(Dump(path, o).out, "  +++= |0          :\n"
                                 "00000  41 42 43 44 4\n");

    std::mt19937 rng(1602);
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex}) {
        for (const int w : {8, 16, 32}) {
            const int group = w == 32 ? 8 : 4;
            // Where the characters start: after the hex digits, their group
            // blanks and the separator in Hex mode.
            const int chars = mode == DisplayMode::Hex ? 7 + 3 * w - 1 + (w - 1) / group + 2 : 7;
            for (int size : SizesAroundPageJoins(w, rng)) {
                std::string data(static_cast<size_t>(size), '\0');
                for (auto& ch : data)
                    ch = static_cast<char>(std::uniform_int_distribution<int>(0x21, 0x7e)(rng));
                DumpOptions options = Options(mode, 200);
                options.bytesPerRow = w;
                const auto rows = DataRowsOf(Dump(dir.Write("bytes", data), options).out);
                const std::string what = std::to_string(size) + " bytes in rows of " + std::to_string(w) +
                                         (mode == DisplayMode::Raw ? ", Raw" : ", Hex");
                ASSERT_EQ(rows.size(), static_cast<size_t>((size + w - 1) / w)) << what;
                for (size_t r = 0; r < rows.size(); ++r) {
                    const int offset = static_cast<int>(r) * w;
                    const int count = std::min(w, size - offset);
                    const std::string& row = rows[r];
                    ASSERT_EQ(std::stoi(row.substr(0, row.find(' ')), nullptr, 16), offset) << what << ", row " << r;
                    for (int i = 0; mode == DisplayMode::Hex && i < count; ++i) {
                        const auto at = static_cast<size_t>(7 + 3 * i + i / group);
                        ASSERT_EQ(std::stoi(row.substr(at, 2), nullptr, 16),
                                  static_cast<unsigned char>(data[static_cast<size_t>(offset + i)]))
                            << what << ", byte " << offset + i;
                    }
                    ASSERT_EQ(row.substr(static_cast<size_t>(chars)),
                              data.substr(static_cast<size_t>(offset), static_cast<size_t>(count)))
                        << what << ", row " << r;
                }
            }
        }
    }
}

// Text and Wrap mode: every line once and in order, numbered from 1, each
// wrapped row of it once, as a window scrolled from the top shows them, for
// files whose rows end on, just before and just after the joins of pages.
TEST_F(TextDumpTest, WholeFileDumpPrintsEveryLineOnceAcrossPageJoins)
{
    std::mt19937 rng(1601);
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        const bool wrap = mode == DisplayMode::Wrap;
        for (int cols : {10, 18, 33, 80}) {
            const int w = cols - 8; // the cells of the text column
            for (int lines : SizesAroundPageJoins(1, rng)) {
                // Lines of no cells up to three rows, some ending on a row's
                // last cell, without blanks, so that every cell shows.
                std::vector<std::string> text(static_cast<size_t>(lines));
                std::string data;
                for (auto& line : text) {
                    const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
                    const int length = roll == 0   ? w
                                       : roll == 1 ? 2 * w
                                                   : std::uniform_int_distribution<int>(0, 3 * w)(rng);
                    for (int i = 0; i < length; ++i)
                        line += static_cast<char>(std::uniform_int_distribution<int>('!', '~')(rng));
                    data += line + "\n";
                }
                if (std::uniform_int_distribution<int>(0, 1)(rng) == 1 && !text.back().empty())
                    data.pop_back(); // the last line without its line feed
                const bool lastFeed = data.empty() || data.back() == '\n';
                std::vector<std::string> expected;
                for (size_t l = 0; l < text.size(); ++l) {
                    char number[24];
                    std::snprintf(number, sizeof number, "%05zu  ", l + 1);
                    const std::string& line = text[l];
                    const bool feed = l + 1 < text.size() || lastFeed;
                    if (!wrap) {
                        // A line wider than the column is cut and marked.
                        const bool cut = static_cast<int>(line.size()) + (feed ? 1 : 0) > w;
                        expected.push_back(WithoutTrailingBlanks(number + line.substr(0, w) + (cut ? "+" : "")));
                        continue;
                    }
                    // Full rows of w, the rest on a row of its own, and a line
                    // feed after a full row on a row of its own.
                    size_t at = 0;
                    do {
                        expected.push_back(
                            WithoutTrailingBlanks((at == 0 ? number : std::string(7, ' ')) + line.substr(at, w)));
                        at += w;
                    } while (at < line.size());
                    if (!line.empty() && line.size() % w == 0 && feed)
                        expected.push_back("");
                }
                const auto rows = DataRowsOf(Dump(dir.Write("lines", data), Options(mode, cols)).out);
                const std::string what =
                    std::to_string(lines) + " lines, " + std::to_string(cols) + " columns, " + (wrap ? "Wrap" : "Text");
                for (size_t r = 0; r < std::min(rows.size(), expected.size()); ++r)
                    ASSERT_EQ(rows[r], expected[r]) << what << ", row " << r;
                ASSERT_EQ(rows.size(), expected.size()) << what;
            }
        }
    }
}

// Any data, in every mode, with and without UTF-8: the whole-file dump, page
// after page, gives the rows one window tall enough for the whole file shows.
TEST_F(TextDumpTest, WholeFileDumpShowsWhatOneTallWindowShows)
{
    std::mt19937 rng(1602);
    static const char* const kPieces[] = {"a", "bc", "\t", "\n", "\xc3\xa9", "\xe6\x97\xa5", "\xcc\x81", "\x80", "\0"};
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        for (const bool utf8 : {false, true}) {
            for (int round = 0; round < 6; ++round) {
                std::string data;
                const int pieces = std::uniform_int_distribution<int>(100, 6000)(rng);
                for (int i = 0; i < pieces; ++i) {
                    const int k = std::uniform_int_distribution<int>(0, 8)(rng);
                    data.append(kPieces[k], k == 8 ? 1 : std::strlen(kPieces[k]));
                }
                const std::string path = dir.Write("mixed", data);
                DumpOptions options = Options(mode, std::uniform_int_distribution<int>(13, 40)(rng));
                options.utf8 = utf8;
                const std::string paged = Dump(path, options).out;
                options.rows = 4000; // more rows than any of these files takes
                std::string tall = Dump(path, options).out;
                // The tall window's empty rows after the end of the data.
                while (tall.size() >= 2 && tall.compare(tall.size() - 2, 2, "\n\n") == 0)
                    tall.pop_back();
                std::string trimmed = paged;
                while (trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, "\n\n") == 0)
                    trimmed.pop_back();
                ASSERT_EQ(trimmed, tall) << static_cast<int>(mode) << (utf8 ? " utf8 " : " ") << options.cols
                                         << " columns, " << data.size() << " bytes";
            }
        }
    }
}

// --utf8: the dump shows UTF-8 text as its characters, in Wrap mode when the
// file opens, wrapped by their cells; without it the same file is binary.
TEST_F(TextDumpTest, Utf8TextComesOutAsCharacters)
{
    const std::string text = "caf\xc3\xa9 cr\xc3\xa8me\n"
                             "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\n"
                             "\xf0\x9f\x98\x80 ok\n";
    const std::string path = dir.Write("utf8.txt", text);
    DumpOptions options = Options(std::nullopt, 16);
    options.utf8 = true;
    const auto r = Dump(path, options);
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);)
        out.push_back(line);
    ASSERT_EQ(out.size(), 6u) << r.out;
    EXPECT_EQ(out[1], "00001  caf\xc3\xa9 cr\xc3\xa8");
    EXPECT_EQ(out[2], "       me");
    // Eight cells of text: four ideographs, the fifth on the next row.
    EXPECT_EQ(out[3], "00002  \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5");
    EXPECT_EQ(out[4], "       \xe6\x9c\xac");
    EXPECT_EQ(out[5], "00003  \xf0\x9f\x98\x80 ok");
    const auto plain = Dump(path, Options(std::nullopt, 16));
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')).find("+++="), 2u) << plain.out; // Hex mode's header
}

// A combining mark goes with its letter also where the letter takes the
// last column of a narrow dump, in the whole-file dump and on one screen.
TEST_F(TextDumpTest, Utf8MarksOnTheLastColumnStayWithTheirLetters)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "e\xcc\x81"; // e and an acute accent, one cell
    text += "\n";
    for (int i = 0; i < 30; ++i)
        text += "a\xcc\x81\xcc\xa3"; // a with an acute accent and a dot below
    text += "\n";
    const std::string path = dir.Write("marks.txt", text);
    const auto count = [](const std::string& s, const std::string& what) {
        int n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
            ++n;
        return n;
    };
    const std::string acute = "\xcc\x81";
    const std::string dot = "\xcc\xa3";
    for (const int cols : {8, 9, 10, 11, 12, 13, 16, 17}) {
        for (const std::optional<int> rows : {std::optional<int>{}, std::optional<int>{12}}) {
            DumpOptions options = Options(DisplayMode::Wrap, cols, rows);
            options.utf8 = true;
            const auto r = Dump(path, options);
            ASSERT_EQ(r.status, 0) << r.err;
            std::istringstream lines(r.out);
            std::string header;
            std::getline(lines, header);
            int letters = 0;
            for (std::string line; std::getline(lines, line);) {
                const int e = count(line, "e");
                const int a = count(line, "a");
                letters += e + a;
                EXPECT_EQ(count(line, acute), e + a) << cols << " columns: " << line;
                EXPECT_EQ(count(line, dot), a) << cols << " columns: " << line;
            }
            EXPECT_GT(letters, 0) << cols << " columns";
        }
    }
}

TEST_F(TextDumpTest, EmptyFileShowsOnlyTheHeader)
{
    const auto r = Dump(dir.Write("empty", ""), Options(std::nullopt, 20));
    EXPECT_EQ(r.out, "  col=     :   1|0\n");
}

TEST_F(TextDumpTest, AFileThatCannotBeLoadedIsReported)
{
    const auto r = Dump(dir.PathOf("missing"), Options(std::nullopt, 20));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(dir.PathOf("missing")), std::string::npos);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos);

    // A name's control bytes reach the message as escapes, not as themselves.
    const auto named = Dump(dir.PathOf("x\x1b[31mred\nline"), Options(std::nullopt, 20));
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("/x\\x1b[31mred\\nline: "), std::string::npos) << named.err;
    EXPECT_EQ(named.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(named.err.find('\n'), named.err.size() - 1) << "one line";
}

// The dump of a stream, fed in pieces through a pipe, is the dump of the
// same bytes in a file, in each mode, one screen or all of it; an empty
// stream shows the header alone.
TEST_F(TextDumpTest, AStreamDumpsAsTheSameBytesInAFile)
{
    std::string text;
    for (int i = 1; text.size() < (300u << 10); ++i)
        text += "line " + std::to_string(i) + (i % 7 == 0 ? std::string(300, '-') : "") + "\t tab\n";
    const std::string binary = text.substr(0, 5000) + std::string("\0\x01\xff", 3) + text.substr(5000, 2000);
    struct Case {
        const std::string* bytes;
        DumpOptions options;
    };
    DumpOptions topped = Options(DisplayMode::Text, 60, 12);
    topped.top = 100000;
    const Case cases[] = {
        {&text, Options(DisplayMode::Raw, 80)},       {&text, Options(DisplayMode::Text, 72)}, {&text, topped},
        {&text, Options(DisplayMode::Wrap, 50, 30)},  {&binary, Options(std::nullopt, 80)}, // detected: Hex
        {&binary, Options(DisplayMode::Raw, 40, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.options.mode.value_or(DisplayMode::Hex)));
        const auto fromFile = Dump(dir.Write("same", *c.bytes), c.options);
        ASSERT_EQ(fromFile.status, 0) << fromFile.err;
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        std::thread writer([&c, &ends] {
            for (size_t at = 0; at < c.bytes->size(); at += 10000) {
                const size_t n = std::min<size_t>(10000, c.bytes->size() - at);
                EXPECT_EQ(::write(ends[1], c.bytes->data() + at, n), static_cast<ssize_t>(n));
            }
            ::close(ends[1]);
        });
        std::ostringstream out, err;
        const int status = RunStreamDump(ends[0], c.options, out, err);
        writer.join();
        ::close(ends[0]);
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_TRUE(err.str().empty()) << err.str();
        EXPECT_TRUE(out.str() == fromFile.out) << out.str().substr(0, 300) << "\n---\n" << fromFile.out.substr(0, 300);
    }

    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[1]);
    std::ostringstream out, err;
    EXPECT_EQ(RunStreamDump(ends[0], Options(std::nullopt, 20), out, err), 0);
    ::close(ends[0]);
    EXPECT_EQ(out.str(), "  col=     :   1|0\n");
}

// A stream that fails while it is read is reported under its name, and
// nothing is dumped.
TEST_F(TextDumpTest, AStreamThatCannotBeReadIsReported)
{
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::ostringstream out, err;
    EXPECT_EQ(RunStreamDump(folder, Options(std::nullopt, 20), out, err), 1);
    ::close(folder);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(err.str().rfind("kelo: cannot open (standard input): ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("folder"), std::string::npos) << err.str();
}

#ifdef KELO_BINARY
struct Run {
    int status;
    std::string out;
};

// Runs the shell command and takes what it prints and its status.
Run RunCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs the binary with the arguments, under `wrapper` (a command such as
// prlimit that runs the rest) when one is given.
Run RunKelo(const std::string& arguments, const std::string& wrapper = {})
{
    // No display server: these answers must not need one.
    return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + wrapper + " " +
                      std::string(KELO_BINARY) + " " + arguments + " 2>&1");
}

// A sparse file of 6 GiB with markers past 2^31, past 2^32 and at the end:
// the dump from each marker shows it on its first row with its whole offset,
// in the modes of bytes and of lines, at once (the file is mapped and its
// lines counted meanwhile).
TEST_F(TextDumpTest, EachMarkerOfAFilePastFourGibibytesDumpsWithItsWholeOffset)
{
    const std::int64_t length = std::int64_t{6} << 30;
    const std::string path = dir.Write("sparse", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
    struct Marker {
        std::int64_t offset;
        std::string text;
    };
    const Marker markers[] = {{(std::int64_t{1} << 31) + 5, "\nMARK-A\n"},
                              {(std::int64_t{1} << 32) + 7, "\nMARK-B\n"},
                              {length - 10, "\nMARK-END\n"}};
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        for (const Marker& m : markers) {
            file.seekp(m.offset - 1);
            file << m.text;
        }
    }
    int line = 2; // each marker starts a line, and the zeros after it another
    for (const Marker& m : markers) {
        SCOPED_TRACE(m.offset);
        // Raw: the rows from the one holding the marker (or the last page) on;
        // each starts with its whole offset, and together they show the marker.
        const auto raw = RunKelo("--dump --mode raw --cols 80 --rows 4 --top " + std::to_string(m.offset) + " " + path);
        ASSERT_EQ(raw.status, 0) << raw.out;
        std::istringstream rows(raw.out);
        std::string row;
        std::getline(rows, row); // the header
        std::string shown;
        bool holds = false;
        std::int64_t first = -1;
        while (std::getline(rows, row)) {
            const std::int64_t offset = std::stoll(row.substr(0, row.find(' ')), nullptr, 16);
            char hex[32];
            std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(offset));
            EXPECT_EQ(row.substr(0, row.find(' ')), hex) << "the whole offset, in as many digits as it needs";
            first = first < 0 ? offset : first;
            holds = holds || (offset <= m.offset && m.offset < offset + 80);
            shown += row.substr(row.find(' ') + 1);
        }
        EXPECT_TRUE(holds) << raw.out;
        EXPECT_LE(first, m.offset);
        EXPECT_NE(shown.find(m.text.substr(1, m.text.size() - 2)), std::string::npos) << raw.out;
        // Text: the marker's line at the top, with its number.
        const auto text =
            RunKelo("--dump --mode text --cols 40 --rows 2 --top " + std::to_string(m.offset) + " " + path);
        ASSERT_EQ(text.status, 0) << text.out;
        EXPECT_NE(text.out.find("0000" + std::to_string(line) + "  " + m.text.substr(1, m.text.size() - 2)),
                  std::string::npos)
            << text.out;
        line += 2;
    }
}

TEST_F(TextDumpTest, TheProgramAnswersOnTheCommandLineWithoutADisplay)
{
    const std::string path = dir.Write("t", "hi\n");
    auto ok = RunKelo("--dump --mode text --cols 16 " + path);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "  col=     :\n00001  hi\n");
    const auto version = RunKelo("--version");
    EXPECT_EQ(version.out, "Kelo Version 1.0 0e26\n");
    EXPECT_EQ(RunKelo("--help").status, 0);
    for (const char* bad : {"--dump", "--dump --cols 0 x", "--dump --mode octal x", "--dump a b", "--cols 3 x",
                            "--dump --top -1 x", "--bogus"})
        EXPECT_EQ(RunKelo(bad).status, 2) << bad;
    const auto missing = RunKelo("--dump " + dir.PathOf("none"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("does not exist"), std::string::npos);

    // The bounds of the numbers are inclusive, and 0x numbers are hexadecimal.
    const std::string bytes = dir.Write("bytes", std::string(40, 'b'));
    for (const char* good : {"--cols 100000 --rows 2", "--top 0x7FFFFFFFFFFFFFFF --rows 2", "--tab 1000000 --rows 2"})
        EXPECT_EQ(RunKelo(std::string("--dump ") + good + " " + bytes).status, 0) << good;
    for (const char* bad : {"--cols 100001", "--top 0x8000000000000000", "--rows 1000001", "--rows 0"})
        EXPECT_EQ(RunKelo(std::string("--dump ") + bad + " " + bytes).status, 2) << bad;
    for (const char* hexadecimal : {"0x10", "0X10"}) {
        const auto hex =
            RunKelo("--dump --mode raw --cols 24 --rows 2 --top " + std::string(hexadecimal) + " " + bytes);
        EXPECT_EQ(hex.status, 0) << hexadecimal << ": " << hex.out;
        EXPECT_EQ(hex.out.substr(hex.out.find('\n') + 1, 6), "00010 ") << hexadecimal << ": " << hex.out;
    }
}

// The output of a command.
std::string OutputOf(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The print switches with no display: one page of the window's mode, with its
// header, portrait or landscape; a clear message and 1 when it cannot be done.
TEST_F(TextDumpTest, ThePrintSwitchesWriteOnePage)
{
    std::string text;
    for (int i = 1; text.size() < 512; ++i)
        text += "printed line " + std::to_string(i) + "\n";
    text.resize(512);
    const std::string path = dir.Write("page.txt", text);
    const std::string pdf = dir.PathOf("page.pdf");
    const auto printed = RunKelo("--print-pdf " + pdf + " --mode text " + path);
    ASSERT_EQ(printed.status, 0) << printed.out;
    EXPECT_NE(OutputOf("pdfinfo " + pdf).find("Pages:           1"), std::string::npos);
    const std::string page = OutputOf("pdftotext -layout " + pdf + " -");
    EXPECT_EQ(page.rfind(path + " (512 ", 0), 0u) << page.substr(0, 200);
    EXPECT_TRUE(std::regex_search(page, std::regex("\\(512 +[A-Z][a-z]{2} .*[0-9]{4}\\)"))) << page.substr(0, 200);
    EXPECT_NE(page.find("col="), std::string::npos); // the Text heading
    EXPECT_TRUE(std::regex_search(page, std::regex("\n00002 +printed line 2\n"))) << page.substr(0, 400);

    const std::string landscape = dir.PathOf("wide.pdf");
    ASSERT_EQ(RunKelo("--print-pdf " + landscape + " --landscape --mode hex " + path).status, 0);
    const std::string info = OutputOf("pdfinfo " + landscape);
    EXPECT_NE(info.find("842 x 595"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(OutputOf("pdftotext -layout " + landscape + " -"),
                                  std::regex("\n00000 +70 72 69 6e 74 65 64 20")));

    const auto missing = RunKelo("--print-pdf " + pdf + " " + dir.PathOf("none"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("does not exist"), std::string::npos);
    const auto unwritable = RunKelo("--print-pdf " + dir.PathOf("no/such/folder/x.pdf") + " " + path);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.out.find("cannot write"), std::string::npos) << unwritable.out;
    const auto noPrinter = RunKelo("--print-to no-such-printer " + path);
    EXPECT_EQ(noPrinter.status, 1);
    EXPECT_NE(noPrinter.out.find("no printer named"), std::string::npos);
    for (const char* bad :
         {"--print", "--print --cols 9 x", "--print --dump x", "--print --print-pdf a x", "--landscape x"})
        EXPECT_EQ(RunKelo(bad).status, 2) << bad;
}

// Line `n` of a text, counted from 0; empty past its end.
std::string LineOf(const std::string& text, int n)
{
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i <= n; ++i)
        if (!std::getline(in, line))
            return {};
    return line;
}

// Runs of blanks as one, none at the ends.
std::string Squeezed(const std::string& text)
{
    std::istringstream in(text);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// A --top in the middle of a row or a line: the page starts where the dump
// does, at the start of the row or line that holds it.
TEST_F(TextDumpTest, ThePrintSwitchesStartAtTheRowOrLineThatHoldsTheTop)
{
    std::string text, wrapped;
    for (int i = 1; i <= 300; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        text += "printed line " + std::string(number) + " and some more text to make it longer\n";
        wrapped += std::string(72, 'a') + std::string(72, 'b') + std::string(72, 'c') + "\n";
    }
    const std::string bytes = dir.Write("bytes", std::string(20000, 'r'));
    const std::string lines = dir.Write("lines.txt", text);
    const std::string wraps = dir.Write("wraps.txt", wrapped);
    const struct {
        const char* mode;
        std::string path;
        int top;
    } cases[] = {{"raw", bytes, 5000}, {"hex", bytes, 5000}, {"text", lines, 100}, {"wrap", wraps, 217 + 100}};
    const std::string pdf = dir.PathOf("top.pdf");
    for (const auto& c : cases) {
        const std::string options = std::string("--mode ") + c.mode + " --top " + std::to_string(c.top) + " ";
        const auto dumped = RunKelo("--dump --rows 2 " + options + c.path);
        ASSERT_EQ(dumped.status, 0) << dumped.out;
        ASSERT_EQ(RunKelo("--print-pdf " + pdf + " " + options + c.path).status, 0) << c.mode;
        // The page's first row below its header line and heading row.
        const std::string printed = Squeezed(LineOf(OutputOf("pdftotext -layout " + pdf + " -"), 2));
        // As far as the dump's row and the page's have the same cells: the
        // offset and 17 bytes' digits in Hex mode, 56 characters.
        const std::string start = Squeezed(LineOf(dumped.out, 1)).substr(0, 56);
        EXPECT_EQ(printed.substr(0, start.size()), start) << c.mode;
    }
}

// --bytes-per-row takes 8, 16 or 32 (in decimal or 0x hexadecimal), with
// --dump or a print switch only; anything else is a usage error that says so.
TEST_F(TextDumpTest, BytesPerRowIsEightSixteenOrThirtyTwo)
{
    const std::string path = dir.Write("bytes", std::string(100, 'b'));
    const struct {
        const char* value;
        const char* secondRow; // the offset of the second data row
    } goods[] = {{"8", "00008"}, {"16", "00010"}, {"32", "00020"}, {"0x20", "00020"}};
    for (const auto& good : goods) {
        const auto r = RunKelo(std::string("--dump --mode raw --rows 3 --bytes-per-row ") + good.value + " " + path);
        EXPECT_EQ(r.status, 0) << good.value << ": " << r.out;
        EXPECT_EQ(LineOf(r.out, 2).substr(0, 5), good.secondRow) << good.value;
    }
    for (const char* bad : {"0", "12", "64", "-8", "x", "", "4294967312"}) {
        const auto r = RunKelo(std::string("--dump --bytes-per-row '") + bad + "' " + path);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.out.find("--bytes-per-row takes 8, 16 or 32, not '" + std::string(bad) + "'"), std::string::npos)
            << bad << ": " << r.out;
    }
    const auto window = RunKelo("--bytes-per-row 16 " + path);
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.out.find("--bytes-per-row belongs with --dump or a print switch"), std::string::npos)
        << window.out;
    EXPECT_EQ(RunKelo("--find b --bytes-per-row 16 " + path).status, 2);

    const std::string pdf = dir.PathOf("rows.pdf");
    ASSERT_EQ(RunKelo("--print-pdf " + pdf + " --mode hex --bytes-per-row 8 " + path).status, 0);
    const std::string page = OutputOf("pdftotext -layout " + pdf + " -");
    EXPECT_TRUE(std::regex_search(page, std::regex("\n00008 +62 62 62 62 +62 62 62 62 +bbbbbbbb\n00010 ")))
        << page.substr(0, 400);
}

// Without XDG_RUNTIME_DIR, Qt warns as it starts. A print switch that works
// says nothing at all; one that fails says why, and then what Qt said.
TEST_F(TextDumpTest, APrintSwitchThatWorksSaysNothing)
{
    const std::string path = dir.Write("page.txt", "printed line 1\n");
    const std::string pdf = dir.PathOf("quiet.pdf");
    const struct {
        std::string arguments;
        int status;
        const char* said; // first, by Kelo; empty: nothing at all
    } cases[] = {
        {"--print-pdf " + pdf + " " + path, 0, ""},
        {"--print-pdf " + pdf + " --landscape --in-colour --mode hex " + path, 0, ""},
        {"--print-pdf " + pdf + " " + dir.PathOf("none"), 1, "kelo: cannot open "},
        {"--print-to no-such-printer " + path, 1, "kelo: there is no printer named no-such-printer\n"},
    };
    for (const auto& c : cases) {
        const auto r = RunKelo(c.arguments, "env -u XDG_RUNTIME_DIR");
        EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.out;
        if (!*c.said) {
            EXPECT_EQ(r.out, "") << c.arguments;
            continue;
        }
        EXPECT_EQ(r.out.rfind(c.said, 0), 0u) << c.arguments << ": " << r.out;
        EXPECT_NE(r.out.find("XDG_RUNTIME_DIR"), std::string::npos) << c.arguments << ": " << r.out;
    }
}

// The names in a folder that a failed or finished write may have left behind.
std::vector<std::string> LeftOvers(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".kelo-", 0) == 0)
            names.push_back(entry.path().string());
    return names;
}

// A PDF is written whole or not at all, never over the file printed and
// never through a link to anything but a regular file; each failure ends 1
// with "cannot write OUT: cause", and leaves what was there before as it was.
TEST_F(TextDumpTest, APdfThatCannotBeWrittenWholeIsReportedAndLeavesNothing)
{
    const std::string page = dir.Write("page.txt", "printed line 1\nprinted line 2\n");
    const std::string keep = dir.Write("keep.pdf", "the old page\n");
    ASSERT_EQ(::symlink(page.c_str(), dir.PathOf("to-page").c_str()), 0);
    ASSERT_EQ(::link(page.c_str(), dir.PathOf("page-again.txt").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.PathOf("to-device").c_str()), 0);
    ASSERT_EQ(::symlink(dir.PathOf("nowhere.pdf").c_str(), dir.PathOf("to-nothing").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.PathOf("unread").c_str(), 0600), 0);
    struct Case {
        std::string output;
        std::string wrapper;
        const char* cause;
    };
    // The PDF of this page is some 10 kB: 4 kB cannot hold it.
    const std::string limit = "prlimit --fsize=4096";
    const Case cases[] = {
        {"/dev/full", "", "No space left on device"},
        {dir.PathOf("new.pdf"), limit, "File too large"},
        {keep, limit, "File too large"},
        {page, "", "the file being printed"},
        {dir.PathOf("to-page"), "", "the file being printed"},
        {dir.PathOf("page-again.txt"), "", "the file being printed"},
        {dir.PathOf("to-device"), "", "not a regular file"},
        {dir.PathOf("to-nothing"), "", "link to nothing"},
        {dir.PathOf("unread"), "timeout 60", "no program reads"},
        {dir.Path(), "", "folder"},
    };
    for (const Case& c : cases) {
        const auto r = RunKelo("--print-pdf " + c.output + " " + page, c.wrapper);
        EXPECT_EQ(r.status, 1) << c.output << ": " << r.out;
        const auto message = r.out.find("kelo: cannot write " + c.output + ": ");
        EXPECT_NE(message, std::string::npos) << c.output << ": " << r.out;
        EXPECT_NE(r.out.find(c.cause, message), std::string::npos) << c.output << ": " << r.out;
        EXPECT_TRUE(ReadFileBytes(page) == "printed line 1\nprinted line 2\n")
            << c.output << ": the page was written over";
        EXPECT_TRUE(ReadFileBytes(keep) == "the old page\n") << c.output << ": the old PDF was written over";
        EXPECT_EQ(::access(dir.PathOf("new.pdf").c_str(), F_OK), -1) << c.output;
        EXPECT_EQ(::access(dir.PathOf("nowhere.pdf").c_str(), F_OK), -1) << c.output;
        EXPECT_TRUE(LeftOvers(dir.Path()).empty()) << c.output;
    }
    struct stat device {};
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode)) << "a device is never removed or replaced";
}

// A PDF that can be written replaces the old file once it is whole, with the
// old file's permissions, and a link to it stays a link; a pipe, named or as
// /dev/stdout, and a device are written as they are.
TEST_F(TextDumpTest, APdfReplacesTheOldFileOnlyWhenWhole)
{
    const std::string page = dir.Write("page.txt", "printed line 1\n");
    const std::string old = dir.Write("old.pdf", "the old page\n");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(old.c_str(), dir.PathOf("to-old").c_str()), 0);
    for (const std::string& output : {old, dir.PathOf("to-old")}) {
        const auto r = RunKelo("--print-pdf " + output + " " + page);
        EXPECT_EQ(r.status, 0) << output << ": " << r.out;
        EXPECT_EQ(ReadFileBytes(old).substr(0, 5), "%PDF-") << output;
        struct stat written {};
        ASSERT_EQ(::stat(old.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 0777, 0640u) << output;
        EXPECT_TRUE(LeftOvers(dir.Path()).empty()) << output;
    }
    struct stat link {};
    ASSERT_EQ(::lstat(dir.PathOf("to-old").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    EXPECT_EQ(RunKelo("--print-pdf /dev/null " + page).status, 0);
    const auto piped = RunKelo("--print-pdf /dev/stdout " + page);
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_NE(piped.out.find("%PDF-"), std::string::npos);
    EXPECT_NE(piped.out.find("%%EOF"), std::string::npos);
    // A pipe that a program reads: the page fits in the pipe's buffer.
    const std::string fifo = dir.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto written = RunKelo("--print-pdf " + fifo + " " + page);
    EXPECT_EQ(written.status, 0) << written.out;
    std::string piece(64 * 1024, '\0');
    const ssize_t n = ::read(reader, piece.data(), piece.size());
    ::close(reader);
    ASSERT_GT(n, 0);
    piece.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(piece.substr(0, 5), "%PDF-");
    EXPECT_NE(piece.find("%%EOF"), std::string::npos);
}

// A file system that fills up half-way through the page: nothing is left
// behind. Needs a mount namespace of its own; skipped where there is none.
TEST_F(TextDumpTest, APdfOnAFullFileSystemLeavesNothing)
{
    const std::string page = dir.Write("page.txt", "printed line 1\n");
    const std::string small = dir.PathOf("small");
    ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
    const std::string mount = "mount -t tmpfs -o size=12k none " + small;
    if (std::system(("unshare -m " + mount + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs of our own can be mounted here";
    // 8 kB of 12 are taken: the page of some 10 kB runs out of room.
    const std::string inside = mount + " && head -c 6000 /dev/zero > " + small +
                               "/fill && env -u DISPLAY -u WAYLAND_DISPLAY " + KELO_BINARY + " --print-pdf " + small +
                               "/out.pdf " + page + "; echo status $?; ls -A " + small;
    const std::string out = OutputOf("unshare -m sh -c '" + inside + "' 2>&1");
    EXPECT_NE(out.find("cannot write " + small + "/out.pdf: No space left on device"), std::string::npos) << out;
    EXPECT_NE(out.find("status 1\nfill\n"), std::string::npos) << "only the filler is left: " << out;
}

// Every bad input a user can give: a clear message naming the file and the
// cause, status 1, no hang, no crash; the files of /proc and /sys show their
// content.
TEST_F(TextDumpTest, BadInputsGetAClearMessage)
{
    const std::string fifo = dir.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = dir.PathOf("loop");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const std::string socketPath = dir.PathOf("sock");
    const BoundSocket bound(socketPath);
    ASSERT_TRUE(bound.Bound());
    std::string deep = dir.Path();
    while (deep.size() < 4000) {
        deep += "/" + std::string(200, 'd');
        ::mkdir(deep.c_str(), 0700);
    }
    const std::string longPath = deep + "/file";
    {
        const int fd = ::open(longPath.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "deep\n", 5), 5);
        ::close(fd);
    }
    const std::string newline = dir.Write("two\nlines", "newline in the name\n");
    struct Case {
        std::string path;
        int status;
        const char* says; // in the output
    };
    const Case cases[] = {
        {dir.PathOf("missing"), 1, "does not exist"},
        {dir.Path(), 1, "folder"},
        {fifo, 1, "not a regular file"},
        {"/dev/zero", 1, "device"},
        {"/dev/null", 1, "device"},
        {socketPath, 1, "not a regular file"},
        {loop, 1, "symbolic links"},
        {longPath, 0, "deep"},
        {newline, 0, "newline in the name"},
        {"/proc/self/status", 0, "Name:"},
        {"/sys/class/net/lo/address", 0, "00001  00:00:00:00:00:00\n"}, // reports 4096 bytes
    };
    for (const Case& c : cases) {
        const auto r = RunKelo("--dump --mode text --cols 60 --rows 5 '" + c.path + "'");
        EXPECT_EQ(r.status, c.status) << c.path << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.path << ": " << r.out;
        if (c.status != 0) {
            EXPECT_NE(r.out.find(c.path.substr(0, 60)), std::string::npos) << "the message names the file";
        }
    }
}

// --utf8 reaches the dump and the printed page from the command line.
TEST_F(TextDumpTest, TheUtf8SwitchReachesTheDumpAndThePage)
{
    const std::string path = dir.Write("jp.txt", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x81\xa7\xe3\x81\x99\n");
    const auto dumped = RunKelo("--dump --utf8 --cols 30 " + path);
    EXPECT_EQ(dumped.status, 0) << dumped.out;
    EXPECT_NE(dumped.out.find("00001  \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x81\xa7\xe3\x81\x99"),
              std::string::npos)
        << dumped.out;
    const std::string pdf = dir.PathOf("jp.pdf");
    ASSERT_EQ(RunKelo("--print-pdf " + pdf + " --utf8 " + path).status, 0);
    EXPECT_EQ(ReadFileBytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(RunKelo("--utf8 --cols 9 " + path).status, 2); // --cols belongs with --dump
}

// File names are bytes: a name that is not UTF-8 reaches open(2) as it is.
TEST_F(TextDumpTest, ANameThatIsNotUtf8Opens)
{
    const std::string path = dir.Write("caf\xe9.txt", "bonjour\n");
    const auto dumped = RunKelo("--dump --mode text --cols 30 '" + path + "'");
    EXPECT_EQ(dumped.status, 0) << dumped.out;
    EXPECT_NE(dumped.out.find("00001  bonjour"), std::string::npos) << dumped.out;
    // Before or after the output, and beside an output whose name decodes to
    // the same text, the file is the one named, and the output is written
    // where it was asked for.
    const std::string alike = dir.PathOf("caf\xe8.txt");
    struct Case {
        std::string arguments;
        std::string pdf;
    };
    const Case cases[] = {
        {"--print-pdf '" + dir.PathOf("\xe9t\xe9.pdf") + "' '" + path + "'", dir.PathOf("\xe9t\xe9.pdf")},
        {"'" + path + "' --print-pdf " + dir.PathOf("after.pdf"), dir.PathOf("after.pdf")},
        {"'" + path + "' --print-pdf '" + alike + "'", alike},
        {"--print-pdf '" + alike + ".pdf' '" + path + "'", alike + ".pdf"},
        {"'--print-pdf=" + dir.PathOf("\xe9.pdf") + "' '" + path + "'", dir.PathOf("\xe9.pdf")},
    };
    for (const Case& c : cases) {
        const auto printed = RunKelo(c.arguments);
        EXPECT_EQ(printed.status, 0) << EscapedText(c.arguments) << ": " << EscapedText(printed.out);
        EXPECT_EQ(ReadFileBytes(c.pdf).substr(0, 5), "%PDF-") << EscapedText(c.pdf);
        EXPECT_EQ(ReadFileBytes(path), "bonjour\n");
    }
}

// Whatever a message quotes of the command line (a file, an output, a printer,
// a value) reaches the terminal with its control bytes escaped.
TEST_F(TextDumpTest, ControlBytesOfTheCommandLineReachNoTerminal)
{
    const std::string path = dir.Write("t", "hi\n");
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"--dump '" + dir.PathOf("x\x1b[31mred") + "'", "x\\x1b[31mred: The file does not exist."},
        {"--dump '" + dir.PathOf("two\nlines") + "'", "two\\nlines: The file does not exist."},
        {"--print-pdf '" + dir.PathOf("no/\x1b[1mout.pdf") + "' " + path,
         "cannot write " + dir.PathOf("no/\\x1b[1mout.pdf")},
        {"--print-to '\x1b[5mlaser' " + path, "no printer named \\x1b[5mlaser"},
        {"--dump --mode '\x1b[2J' " + path, "not '\\x1b[2J'"},
        {"--dump --cols '9\x07' " + path, "not '9\\x07'"},
    };
    for (const Case& c : cases) {
        const auto r = RunKelo(c.arguments);
        EXPECT_NE(r.status, 0) << c.arguments;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    }
}

// An X display number that no server listens on, by name or as an abstract
// socket.
std::string UnusedDisplay()
{
    const std::string sockets = ReadFileBytes("/proc/net/unix");
    for (int n = 4711;; ++n) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        if (::access(name.c_str(), F_OK) != 0 && sockets.find(name + "\n") == std::string::npos)
            return ":" + std::to_string(n);
    }
}

// A display that is set but cannot be reached: a window start says so and
// ends with 1, the print switches print without it. Qt, left to try, ends
// the program with abort().
TEST_F(TextDumpTest, ADisplayThatCannotBeReachedIsReportedAndNeededByNoPrint)
{
    const std::string path = dir.Write("t", "hi\n");
    const std::string display = UnusedDisplay();
    struct Case {
        std::string environment;
        const char* reason;
    };
    const Case cases[] = {
        {"DISPLAY=" + display, "(cannot connect to DISPLAY="},
        {"XDG_RUNTIME_DIR=" + dir.Path() + " WAYLAND_DISPLAY=wayland-none",
         "(cannot connect to the Wayland display wayland-none)"},
        {"DISPLAY=" + display + " QT_QPA_PLATFORM=xcb", "(cannot connect to DISPLAY="},
    };
    for (const Case& c : cases) {
        const auto window = RunKelo("--new-instance " + path, "env " + c.environment);
        EXPECT_EQ(window.status, 1) << c.environment << ": " << window.out;
        EXPECT_NE(window.out.find(std::string("kelo: no display found ") + c.reason), std::string::npos)
            << c.environment << ": " << window.out;
        const std::string pdf = dir.PathOf("page.pdf");
        const auto printed = RunKelo("--print-pdf " + pdf + " " + path, "env " + c.environment);
        EXPECT_EQ(printed.status, 0) << c.environment << ": " << printed.out;
        EXPECT_EQ(ReadFileBytes(pdf).substr(0, 5), "%PDF-") << c.environment;
        ::unlink(pdf.c_str());
    }
}

// The program, started in `folder`, with standard input from `input`: a
// command whose output comes through a pipe, or a redirection when it starts
// with "<".
Run RunKeloOn(const std::string& input, const std::string& arguments, const std::string& folder = ".")
{
    const std::string kelo = "(cd " + folder + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                             std::string(KELO_BINARY) + " " + arguments + " 2>&1)";
    return RunCommand(input.starts_with('<') ? kelo + " " + input : input + " | " + kelo);
}

// "-" through the program: the dump and the page of a pipe are those of its
// bytes in a file; "./-" is the file named "-"; a window on standard input,
// named or piped with no file, needs this start's own display.
TEST_F(TextDumpTest, StandardInputThroughTheProgram)
{
    std::string text;
    for (int i = 1; i <= 2000; ++i)
        text += "piped line " + std::to_string(i) + "\n";
    const std::string path = dir.Write("same.txt", text);
    const std::string feed = "cat " + path;
    for (const char* options : {"--mode text --cols 40", "--mode raw --cols 64 --rows 9 --top 5000", "--cols 30"}) {
        SCOPED_TRACE(options);
        const auto piped = RunKeloOn(feed, std::string("--dump ") + options + " -");
        const auto file = RunKelo(std::string("--dump ") + options + " " + path);
        ASSERT_EQ(piped.status, 0) << piped.out;
        EXPECT_TRUE(piped.out == file.out) << piped.out.substr(0, 300);
        EXPECT_EQ(RunKeloOn("< " + path, std::string("--dump ") + options + " -").out, file.out);
    }
    EXPECT_EQ(RunKeloOn("< /dev/null", "--dump --cols 20 -").out, "  col=     :   1|0\n");
    EXPECT_EQ(RunKeloOn("printf ''", "--dump --cols 20 -").out, "  col=     :   1|0\n");

    // A file named "-" is reached as "./-", and standard input is then not read.
    dir.Write("-", "the file named dash\n");
    const auto dash = RunKeloOn(feed, "--dump --mode text --cols 40 ./-", dir.Path());
    EXPECT_EQ(dash.status, 0) << dash.out;
    EXPECT_EQ(dash.out, RunKelo("--dump --mode text --cols 40 " + dir.PathOf("-")).out);
    EXPECT_NE(dash.out.find("00001  the file named dash\n"), std::string::npos) << dash.out;

    const std::string pdf = dir.PathOf("stdin.pdf");
    const auto printed = RunKeloOn(feed, "--print-pdf " + pdf + " --mode text -");
    ASSERT_EQ(printed.status, 0) << printed.out;
    const std::string page = OutputOf("pdftotext -layout " + pdf + " -");
    EXPECT_EQ(page.rfind("(standard input) (" + std::to_string(text.size()) + " ", 0), 0u) << page.substr(0, 200);
    EXPECT_TRUE(std::regex_search(page, std::regex("\n00002 +piped line 2\n"))) << page.substr(0, 400);

    // Without a display: standard input cannot go to another Kelo, and the
    // message points to its dump; /dev/null, as a launcher gives, is no input.
    for (const char* arguments : {"--new-instance -", "--new-instance"}) {
        const auto window = RunKeloOn(feed, arguments);
        EXPECT_EQ(window.status, 1) << arguments << ": " << window.out;
        EXPECT_NE(window.out.find("'kelo --dump -' prints standard input"), std::string::npos) << window.out;
    }
    const auto none = RunKeloOn("< /dev/null", "--new-instance");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("'kelo --dump FILE'"), std::string::npos) << none.out;
}

// Opening a window needs a display; without one the program says so instead
// of failing inside the window system.
TEST_F(TextDumpTest, AWindowWithoutADisplayIsRefusedClearly)
{
    const std::string path = dir.Write("t", "hi\n");
    const auto r = RunKelo("--new-instance " + path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--dump"), std::string::npos) << r.out;
    EXPECT_NE(RunKelo("--help").out.find("Exit status"), std::string::npos);
}
#endif

} // namespace

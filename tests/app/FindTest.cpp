// kelo --find beside grep -n -b -o -a on files no one here wrote: every hit's
// offset, line and length must agree.

#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>

namespace {

// The status is the exit code, or -1 if the shell did not end by exiting. The output is standard
// output alone, unless the command itself redirects the error stream into it.
struct ShellRun {
    int status;
    std::string out;
};

// The output and exit status of a shell command, in the C locale.
ShellRun Shell(const std::string& command)
{
    // The export reaches both sides of a pipe; an assignment written before the first command
    // would reach that command alone.
    FILE* pipe = ::popen(("export LC_ALL=C; " + command).c_str(), "r");
    std::string out;
    char buffer[1 << 16];
    // Appending by count keeps NUL bytes, which matches from a binary may contain. A read of 0
    // bytes ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // Waits for the command and yields a wait status, from which the exit code still has to be
    // taken. For a pipeline that is the code of its last command.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Single quotes keep the shell away from the backslashes, dollars and stars of a pattern. A quote
// inside closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string q = "'";
    for (char ch : text)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Only builds the command text, so a caller can put it behind a pipe or add a redirection. Without
// the display variables the program gets no window system from the environment.
std::string Kelo(const std::string& arguments)
{
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(KELO_BINARY) + " " + arguments;
}

using Hit = std::tuple<long long, long long, long long>; // offset, line, length

// "0x1a2b 6699 line 42 length 5", checking that both offsets agree.
std::vector<Hit> KeloHits(const std::string& out)
{
    std::vector<Hit> hits;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        unsigned long long hex = 0;
        long long offset = 0, number = 0, length = 0;
        char tail = 0;
        // The last conversion catches anything after the length: a clean line fills four values,
        // while "length 5x" fills a fifth and fails the check below.
        const int n =
            std::sscanf(line.c_str(), "0x%llx %lld line %lld length %lld%c", &hex, &offset, &number, &length, &tail);
        // An EXPECT, because the fatal ASSERT macros work only in functions returning void. A bad
        // line is still added, so the comparison with grep's hits goes on.
        EXPECT_EQ(n, 4) << "not a hit: " << line;
        EXPECT_EQ(static_cast<long long>(hex), offset) << line;
        hits.emplace_back(offset, number, length);
    }
    return hits;
}

// "42:6699:match" as grep -n -b -o prints it; a match holds no line feed.
std::vector<Hit> GrepHits(const std::string& out)
{
    std::vector<Hit> hits;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        // Only the first two colons separate fields, so a match may contain more. In
        // "42:6699:match" they stand at 2 and 7 and the line ends at 13: length 13 - 7 - 1 = 5.
        // The tuple then takes the offset before the line number, as KeloHits does.
        const size_t colon1 = out.find(':', at);
        const size_t colon2 = out.find(':', colon1 + 1);
        hits.emplace_back(std::stoll(out.substr(colon1 + 1, colon2 - colon1 - 1)),
                          std::stoll(out.substr(at, colon1 - at)), static_cast<long long>(end - colon2 - 1));
        at = end + 1;
    }
    return hits;
}

// A log of 40 MiB, past the 32 MiB a scan takes at once, with a hit across
// that border: lines of fields, an error now and then.
std::string MakeLog(const TempDir& dir)
{
    std::string text;
    text.reserve(41 << 20);
    const char* verbs[] = {"connecting", "reading", "sing", "writing", "closed", "bringing"};
    for (unsigned long long i = 0; text.size() < (40u << 20); ++i) {
        // Ordinary lines are far shorter than 200 bytes, so the loop cannot step over this window,
        // and enough room is left for the dots. They fill up to 4 bytes before 32 MiB: "ERRO" lies
        // before the border, "R 4711 across" after it. The text is then past the border, so this
        // happens once.
        if (text.size() < (32u << 20) && text.size() + 200 > (32u << 20)) {
            text += std::string((32u << 20) - 4 - text.size(), '.') + "ERROR 4711 across\n";
            continue;
        }
        // Everything comes from the counter, so each run writes the same log. The number after the
        // level stays between 1000 and 9999, four digits as the pattern "ERROR [0-9]{4}" wants.
        text += "2026-12-18 10:51:" + std::to_string(i % 60) + (i % 997 == 0 ? " ERROR " : " INFO ") +
                std::to_string(1000 + i % 9000) + " worker-" + std::to_string(i % 64) + " " + verbs[i % 6] +
                " request " + std::to_string(i) + "\n";
    }
    return dir.Write("generated.log", text);
}

class FindTest : public ::testing::Test {
protected:
    // The large log is written once for the whole suite; the tests only read it, and add small
    // files of their own to the same directory.
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        log = MakeLog(*dir);
    }
    static void TearDownTestSuite() { delete dir; }
    static inline TempDir* dir = nullptr;
    static inline std::string log;
};

// One pattern for both programs, with flags that mean the same to each: no --regex goes with -F,
// --regex with -E or -P. The expectHits flag keeps a case from passing merely because both found
// nothing.
struct GrepCase {
    std::string file;
    std::string pattern;
    std::string keloFlags; // beside --find
    std::string grepFlags; // beside -n -b -o -a
    bool expectHits = true;
};

TEST_F(FindTest, EveryHitAgreesWithGrep)
{
    const std::string ls = "/usr/bin/ls";
    const std::string gpl = "/usr/share/common-licenses/GPL-3";
    const std::string apache = "/usr/share/common-licenses/Apache-2.0";
    // The -P flag serves patterns in Perl syntax, such as \x7f or a look-behind. A pattern run
    // with -E must mean the same to both matchers: for a|ab on "ab", grep -E takes the longest
    // match "ab", PCRE2 the first alternative "a".
    const std::vector<GrepCase> cases = {
        {ls, "GLIBC_", "", "-F"},
        {ls, "\\x7fELF", "--regex", "-P"},
        {ls, "[A-Za-z_]{6,}", "--regex", "-E"},
        {ls, "[0-9]*", "--regex", "-E"}, // empty matches skipped by both
        {ls, "usage", "--ignore-case", "-F -i"},
        {gpl, "Program", "", "-F"},
        {gpl, "program", "--ignore-case", "-F -i"},
        {gpl, "the the", "", "-F", false},
        {gpl, "ee", "", "-F"}, // "eee" is one hit, as grep -o takes them
        {gpl, "\\b[Ll]icen[cs]e[sd]?\\b", "--regex", "-P"},
        {gpl, "^[A-Z][a-z]+", "--regex", "-E"},
        {gpl, "[a-z]+\\.$", "--regex", "-E"},
        {gpl, "(?<=the )[a-z]+ing", "--regex", "-P"},
        {apache, "LICENSE", "--regex --ignore-case", "-P -i"},
        {log, "ERROR [0-9]{4}", "--regex", "-E"},
        {log, "[a-z]+ing\\b", "--regex", "-P"},
        {log, "error 4711", "--ignore-case", "-F -i"},
        {log, "no such words", "", "-F", false},
    };
    for (const GrepCase& c : cases) {
        const std::string what = c.file + " " + c.pattern + " " + c.keloFlags;
        const ShellRun kelo = Shell(Kelo("--find " + Quoted(c.pattern) + " " + c.keloFlags + " " + c.file));
        const ShellRun grep = Shell("grep -n -b -o -a " + c.grepFlags + " -e " + Quoted(c.pattern) + " " + c.file);
        // Checked before the output is parsed, since an error message is no list of hits. Being
        // fatal, a wrong status ends the test with the remaining cases not run.
        ASSERT_EQ(kelo.status, c.expectHits ? 0 : 1) << what << ": " << kelo.out.substr(0, 300);
        ASSERT_EQ(grep.status, kelo.status) << what;
        const std::vector<Hit> hits = KeloHits(kelo.out);
        // Compares the order as well as the values, so a hit reported twice or out of turn fails
        // too.
        EXPECT_EQ(hits, GrepHits(grep.out)) << what;
        EXPECT_EQ(hits.empty(), !c.expectHits) << what;
        // The count must equal the number of hits listed, 0 included, and the exit status must not
        // change with --count.
        const ShellRun count = Shell(Kelo("--count --find " + Quoted(c.pattern) + " " + c.keloFlags + " " + c.file));
        EXPECT_EQ(count.out, std::to_string(hits.size()) + "\n") << what;
        EXPECT_EQ(count.status, kelo.status) << what;
    }
}

TEST_F(FindTest, TheHitAcrossTheScansStretchesIsFound)
{
    const ShellRun r = Shell(Kelo("--find 'ERROR 4711 across' " + log));
    // 0x1fffffc is 33554428, 4 bytes before 32 MiB, where MakeLog puts the word ERROR. The line
    // number is one more than the line feeds before that offset, counted here by wc; "ERROR 4711
    // across" has 17 bytes.
    EXPECT_EQ(r.out, "0x1fffffc 33554428 line " +
                         std::to_string(std::stoll(Shell("head -c 33554428 " + log + " | wc -l").out) + 1) +
                         " length 17\n");
}

TEST_F(FindTest, HexBytesFindTheSameAsTheirText)
{
    const ShellRun hex = Shell(Kelo("--find '7f 45 4c 46 02' --hex /usr/bin/ls"));
    // The shell's printf makes the raw bytes from octal: \177 is 7f and \002 is 02, with the
    // letters ELF, 45 4c 46, between them.
    const ShellRun text = Shell(Kelo("--find \"$(printf '\\177ELF\\002')\" /usr/bin/ls"));
    EXPECT_EQ(hex.status, 0);
    EXPECT_EQ(hex.out, "0x0 0 line 1 length 5\n");
    EXPECT_EQ(text.out, hex.out);
    // Hex digits may also stand without blanks: 4c46 is the two letters L and F, not a line feed.
    EXPECT_EQ(Shell(Kelo("--find 4c46 --hex /usr/bin/ls")).out, Shell(Kelo("--find LF /usr/bin/ls")).out);
}

TEST_F(FindTest, StandardInputFindsWhatTheFileDoes)
{
    const std::string gpl = "/usr/share/common-licenses/GPL-3";
    const ShellRun file = Shell(Kelo("--find 'free software' --ignore-case " + gpl));
    // The lone "-" stands for standard input. The program is last in the pipe, so the status
    // checked below is its own and not that of cat.
    const ShellRun piped = Shell("cat " + gpl + " | " + Kelo("--find 'free software' --ignore-case -"));
    ASSERT_EQ(file.status, 0);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, file.out);
    EXPECT_EQ(Shell("printf 'x' | " + Kelo("--find y -")).status, 1);
}

TEST_F(FindTest, Utf8LettersFoldAndInvalidBytesPass)
{
    // The first word starts at byte 3 and its line feed is byte 8. The second line has two invalid
    // bytes at 9 and 10, a blank, and the capital word at 12, or 0xc. Each word is 5 bytes long,
    // as its accented letter takes two.
    const std::string path = dir->Write("utf8", "un caf\xC3\xA9\n\xff\xfe CAF\xC3\x89 \xC3\n");
    EXPECT_EQ(Shell(Kelo("--find $(printf 'CAF\\303\\211') --ignore-case --utf8 " + path)).out,
              "0x3 3 line 1 length 5\n0xc 12 line 2 length 5\n");
    // Without --utf8 the accented letters are plain bytes, A9 against 89 after the C3, and do not
    // fold: only the capital word is found.
    EXPECT_EQ(Shell(Kelo("--find $(printf 'CAF\\303\\211') --ignore-case " + path)).out, "0xc 12 line 2 length 5\n");
    // The dot takes the whole two-byte letter, so each hit has 3 bytes.
    EXPECT_EQ(Shell(Kelo("--find 'f.' --regex --ignore-case --utf8 " + path)).out,
              "0x5 5 line 1 length 3\n0xe 14 line 2 length 3\n");
    EXPECT_EQ(Shell(Kelo("--count --find '[^a-z\\s]' --regex --utf8 " + path)).out,
              "5\n"); // é, C, A, F and É: no byte that is not UTF-8
}

// grep's statuses: 0 a hit, 1 none, 2 a bad pattern, usage or file, with a
// message naming the cause.
TEST_F(FindTest, ExitStatusesAndMessages)
{
    const std::string gpl = "/usr/share/common-licenses/GPL-3";
    struct StatusCase {
        std::string arguments;
        int status;
        std::string message; // a part of the output
    };
    // The offsets in the messages count from 0 within the pattern: 'a(' ends at 2, where the
    // parenthesis is missed, and the lone digit of 'de a' stands at 3, after d, e and the blank. A
    // directory is refused with the same message as a missing file.
    const std::vector<StatusCase> cases = {
        {"--find GNU " + gpl, 0, "line 1 length 3"},
        {"--find 'no such words' " + gpl, 1, ""},
        {"--find 'a(' --regex " + gpl, 2, "the pattern does not compile at offset 2: missing closing parenthesis"},
        {"--find 'de a' --hex " + gpl, 2, "at offset 3: a lone hex digit"},
        {"--find 'zz' --hex " + gpl, 2, "at offset 0: 'z' is not a hex digit"},
        {"--find x --hex --regex " + gpl, 2, "--hex and --regex exclude each other"},
        {"--find '' " + gpl, 2, "--find takes a PATTERN that is not empty"},
        {"--find x " + gpl + " " + gpl, 2, "--find takes exactly one FILE"},
        {"--find x --mode hex " + gpl, 2, "--mode does not go with --find"},
        {"--count " + gpl, 2, "--count belongs with --find"},
        {"--find x " + dir->PathOf("none"), 2, "kelo: cannot open " + dir->PathOf("none")},
        {"--find x " + dir->Path(), 2, "kelo: cannot open " + dir->Path()},
        // Backtracking without end: PCRE2 gives up, and so does the scan.
        {"--find '(a|aa)+$' --regex " + dir->Write("runs", std::string(30000, 'a') + "b"), 2,
         "kelo: regular expression: match limit exceeded"},
    };
    for (const StatusCase& c : cases) {
        // Shell collects standard output only, so the error stream is joined to it for the
        // messages to be seen.
        const ShellRun r = Shell(Kelo(c.arguments) + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << ": " << r.out;
    }
}

} // namespace

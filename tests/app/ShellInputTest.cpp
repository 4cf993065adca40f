// Standard input: how the command line asks for it and the window that shows it;
// and the numbers the command line takes.

#include "ShellTest.h"
#include "app/ChildFrame.h"
#include "app/CommandLine.h"
#include "doc/KeloDoc.h"
#include "view/ViewGroup.h"

#include <QMdiSubWindow>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// "-" is standard input wherever a file may stand; it is never a file name,
// and "./-" is the file of that name. With no file named, a window shows
// standard input when it brings bytes of its own.
TEST(CommandLine, ADashIsStandardInputAndDotSlashDashAFile)
{
    struct Case {
        std::vector<std::string> arguments;
        bool inputGivesData;
        CommandLine::Action action;
        bool standardInput;
        std::vector<std::string> files;
    };
    using A = CommandLine::Action;
    const Case cases[] = {
        {{"kelo", "-"}, false, A::Open, true, {}},
        {{"kelo", "a", "-", "b"}, false, A::Open, true, {"a", "b"}},
        {{"kelo", "-", "-"}, false, A::Open, true, {}},
        {{"kelo", "./-"}, false, A::Open, false, {"./-"}},
        {{"kelo", "--", "-"}, false, A::Open, true, {}},
        {{"kelo", "--new-instance", "-"}, false, A::Open, true, {}},
        {{"kelo"}, false, A::Open, false, {}},
        {{"kelo"}, true, A::Open, true, {}},
        {{"kelo", "--utf8"}, true, A::Open, true, {}},
        {{"kelo", "a"}, true, A::Open, false, {"a"}}, // a file named: the input is not asked for
        {{"kelo", "--dump", "-"}, false, A::Dump, true, {}},
        {{"kelo", "--dump", "--mode", "raw", "-"}, true, A::Dump, true, {}},
        {{"kelo", "--dump", "./-"}, false, A::Dump, false, {"./-"}},
        {{"kelo", "--print", "-"}, false, A::Print, true, {}},
        {{"kelo", "--print-to", "p", "-"}, false, A::Print, true, {}},
        {{"kelo", "--print-pdf", "out.pdf", "-"}, false, A::Print, true, {}},
        {{"kelo", "--print-pdf", "-", "x"}, false, A::Print, false, {"x"}}, // the PDF is a file named -
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const std::string& argument : c.arguments)
            typed += argument + " ";
        SCOPED_TRACE(typed + (c.inputGivesData ? "(piped)" : ""));
        const CommandLine line = CommandLine::Parse(c.arguments, c.inputGivesData);
        ASSERT_EQ(line.action, c.action) << line.error;
        EXPECT_EQ(line.standardInput, c.standardInput);
        EXPECT_EQ(line.files, c.files);
    }
    // A dump or a page is of one input: standard input counts as one.
    for (const std::vector<std::string>& twice : {std::vector<std::string>{"kelo", "--dump", "-", "-"},
                                                  {"kelo", "--dump", "-", "a"},
                                                  {"kelo", "--print", "a", "-"}})
        EXPECT_EQ(CommandLine::Parse(twice).action, CommandLine::Action::UsageError) << twice[2] << " " << twice[3];
    // The help names it.
    EXPECT_NE(CommandLine::HelpText().find("  -  "), std::string::npos);
    EXPECT_NE(CommandLine::UsageText().find("./-"), std::string::npos);
}

// A number is decimal, with a sign or not, or 0x and hexadecimal digits
// alone; blanks around it are let be, those inside it are not.
TEST(CommandLine, NumbersAreDecimalOrHexadecimalDigits)
{
    const struct {
        const char* text;
        long long top; // -1: refused
    } cases[] = {
        {"16", 16},      {"+16", 16},  {" 16 ", 16}, {"0x10", 16},  {"0X1f", 31},
        {" 0x10\t", 16}, {"0x+5", -1}, {"0x-0", -1}, {"0x 10", -1}, {"0x", -1},
        {"-0x5", -1},    {"1 6", -1},  {"0x1g", -1}, {"", -1},      {"-1", -1},
    };
    for (const auto& c : cases) {
        for (const bool joined : {false, true}) {
            const std::vector<std::string> arguments =
                joined ? std::vector<std::string>{"kelo", "--dump", std::string("--top=") + c.text, "f"}
                       : std::vector<std::string>{"kelo", "--dump", "--top", c.text, "f"};
            const CommandLine line = CommandLine::Parse(arguments);
            SCOPED_TRACE(std::string("'") + c.text + "'" + (joined ? " joined" : ""));
            if (c.top < 0) {
                EXPECT_EQ(line.action, CommandLine::Action::UsageError);
                EXPECT_NE(line.error.find("--top takes a number"), std::string::npos) << line.error;
            } else {
                ASSERT_EQ(line.action, CommandLine::Action::Dump) << line.error;
                EXPECT_EQ(line.dump.top, c.top);
            }
        }
    }
}

// Only a pipe and a redirected file bring bytes; a terminal, /dev/null (what
// a desktop launcher gives) and a socket do not, nor a closed descriptor.
TEST(CommandLine, OnlyAPipeOrAFileOnStandardInputBringsBytes)
{
    TempDir dir;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    EXPECT_TRUE(InputGivesData(ends[0]));
    const int file = ::open(dir.Write("in", "x").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_TRUE(InputGivesData(file));
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_FALSE(InputGivesData(null));
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_FALSE(InputGivesData(pair[0]));
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0) {
        const int slave = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave, 0);
        EXPECT_FALSE(InputGivesData(slave));
        ::close(slave);
    }
    for (const int fd : {ends[0], ends[1], file, null, pair[0], pair[1], terminal})
        if (fd >= 0)
            ::close(fd);
    EXPECT_FALSE(InputGivesData(ends[0])); // closed now
}

// The window on standard input: its caption and status say "(standard
// input)", it shows what had arrived, and it is no file: not a recent file,
// not the window of a file that happens to bear that name.
TEST_F(ShellTest, StandardInputOpensInAWindowOfItsOwn)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(::write(ends[1], "piped\nbytes\n", 12), 12);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
    CKeloApp started;
    started.SetFeedback(&feedback);
    const std::string file = File("listed.txt");
    const bool ran = started.InitInstance({file}, false, true);
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(feedback.reports.empty());
    const auto windows = started.MainFrame().MdiArea().subWindowList();
    ASSERT_EQ(windows.size(), 2);
    const CKeloDoc& stream = qobject_cast<CChildFrame*>(started.MainFrame().ActiveChild())->Group().Document();
    ASSERT_TRUE(stream.IsStream());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Length())),
              "piped\nbytes\n");
    EXPECT_EQ(stream.Status().m_szFullName, "(standard input)");
    EXPECT_EQ(started.MainFrame().MdiArea().currentSubWindow()->windowTitle(), "(standard input)");
    EXPECT_TRUE(started.MainFrame().windowTitle().contains("(standard input)"))
        << started.MainFrame().windowTitle().toStdString();
    EXPECT_EQ(started.RecentFiles().Entries(), std::vector<std::string>{file});

    // A file named like the stream, in the working folder, opens a window of its own.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    File("(standard input)", "a file\n");
    CKeloDoc* named = started.OpenDocumentPath("(standard input)");
    std::filesystem::current_path(cwd);
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->IsStream());
    EXPECT_EQ(started.MainFrame().MdiArea().subWindowList().size(), 3);

    // Standard input that cannot be read ends a start that asked for nothing else.
    ::close(ends[1]);
    ::close(ends[0]);
    CKeloApp failing;
    failing.SetFeedback(&feedback);
    feedback.reports.clear();
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(folder, STDIN_FILENO);
    const bool started2 = failing.InitInstance({}, false, true);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ::close(folder);
    EXPECT_FALSE(started2);
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].path, "(standard input)");
}

} // namespace

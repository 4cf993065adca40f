// File names: how every byte of a name is shown, passed on and opened.

#include "ShellTest.h"
#include "WarningBoxes.h"
#include "app/ArgumentText.h"
#include "app/ChildFrame.h"
#include "app/CommandLine.h"
#include "platform/EscapedText.h"
#include "platform/qt/DisplayPath.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>

#include <algorithm>
#include <map>
#include <random>
#include <utility>

namespace {

using namespace cmd;

TEST(DisplayPath, ShowsEveryByteThatIsNotUtf8AsAnEscape)
{
    const std::pair<std::string, QString> cases[] = {
        {"plain.txt", "plain.txt"},
        {"caf\xc3\xa9.txt", QString::fromUtf8("caf\xc3\xa9.txt")},
        {"caf\xe9.txt", "caf\\xe9.txt"},
        {"\xc3", "\\xc3"},                   // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},          // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"}, // a surrogate
        {"\xf0\x9f\x98\x80!", QString::fromUtf8("\xf0\x9f\x98\x80!")},
        {"\xff", "\\xff"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(DisplayPath(bytes), shown) << bytes;
}

// A character that would act on the terminal, the caption or the line it is
// shown in shows as the escapes of its bytes instead.
TEST(DisplayPath, ShowsEveryControlCharacterAsAnEscape)
{
    const std::pair<std::string, QString> cases[] = {
        {"x\x1b[31mred", "x\\x1b[31mred"},
        {"two\nlines", "two\\nlines"},
        {"tab\there\r", "tab\\there\\r"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\xc2\\x9b31m"},                                // C1 control
        {"\xc2\xa0nbsp", QString::fromUtf8("\xc2\xa0nbsp")}, // the first character after them shows
        {"line\xe2\x80\xa8sep", "line\\xe2\\x80\\xa8sep"},
        {"txt.\xe2\x80\xae"
         "exe",
         "txt.\\xe2\\x80\\xaeexe"}, // right-to-left override
        {"iso\xe2\x81\xa6late", "iso\\xe2\\x81\\xa6late"},
        {"\x1f\x20~", "\\x1f ~"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(DisplayPath(bytes), shown) << bytes;
}

// A name that is not UTF-8 opens, shows its bytes in the caption, and comes
// back from the recent-file list and from a drop.
TEST_F(ShellTest, ANameThatIsNotUtf8OpensAndIsShownWhole)
{
    app->MainFrame().show();
    const std::string path = File("caf\xe9.txt");
    ASSERT_NE(app->OpenDocumentPath(path), nullptr);
    EXPECT_EQ(app->MainFrame().MdiArea().currentSubWindow()->windowTitle(), "caf\\xe9.txt");
    EXPECT_EQ(app->RecentFiles().Entries().front(), path);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith("caf\\xe9.txt"));
    // Another file whose name decodes to the same text is another file.
    const std::string other = File("caf\xe8.txt");
    ASSERT_NE(app->OpenDocumentPath(other), nullptr);
    EXPECT_EQ(Windows(), 2);
    for (QMdiSubWindow* w : app->MainFrame().MdiArea().subWindowList())
        delete w;
    // Their documents are released, and the menus follow, in zero timers
    // armed as the windows went.
    ASSERT_TRUE(AwaitQueuedWork());
    app->Router().Execute(ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(Windows(), 1);
    EXPECT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), path);

    QMimeData mime;
    mime.setUrls({QUrl(QString::fromLatin1(("file://" + dir.PathOf("caf%E8.txt")).c_str()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app->MainFrame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app->MainFrame(), &drop);
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), other);
    EXPECT_TRUE(feedback.reports.empty());
}

// A name with control characters opens, and its caption, the main window's
// title, the recent-file entry and the Window menu show them as escapes.
TEST_F(ShellTest, ControlCharactersInANameAreShownEscaped)
{
    app->MainFrame().show();
    const std::string path = File("x\x1b[31mred\nline");
    const QString shown = "x\\x1b[31mred\\nline";
    ASSERT_NE(app->OpenDocumentPath(path), nullptr);
    QMdiSubWindow* window = app->MainFrame().MdiArea().currentSubWindow();
    EXPECT_EQ(window->windowTitle(), shown);
    window->showNormal();
    app->MainFrame().UpdateTitles();
    EXPECT_EQ(app->MainFrame().windowTitle(), "Kelo - " + shown);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith(shown));
    for (const QString& text :
         {window->windowTitle(), app->MainFrame().windowTitle(), Action(ID_FILE_MRU_FILE1)->text()})
        for (QChar c : text)
            EXPECT_GE(c.unicode(), 0x20) << text.toStdString();
}

// Markup and ampersands in a name are characters: the recent-file entry does
// not turn them into a shortcut key, and the warning does not format them.
TEST_F(ShellTest, MarkupAndAmpersandsInANameAreShownAsTheyAre)
{
    app = std::make_unique<CKeloApp>(); // with its own message boxes
    ASSERT_TRUE(app->InitInstance({}));
    app->MainFrame().show();
    const std::string name = "Tom & <b>Jerry<b>";
    ASSERT_NE(app->OpenDocumentPath(File(name)), nullptr);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith("Tom && <b>Jerry<b>"))
        << Action(ID_FILE_MRU_FILE1)->text().toStdString();

    WarningBoxes boxes;
    EXPECT_EQ(app->OpenDocumentPath(File(name) + ".gone"), nullptr);
    ASSERT_TRUE(boxes.WaitFor(1));
    EXPECT_NE(boxes.texts[0].find(name + ".gone"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.formats[0], Qt::PlainText);
}

// Every argument comes back from the parser's text as the bytes it was, and
// no two arguments become the same text, whether they are UTF-8 or not.
TEST(ArgumentText, GivesBackTheBytesOfEveryArgument)
{
    std::vector<std::string> arguments = {
        "",
        "plain",
        "caf\xc3\xa9",
        "caf\xe9.txt",
        "caf\xe8.txt",
        "\xe6\x97\xa5\xe6\x9c\xac",
        "\xe6\x97",
        "\xff\xfe",
        "\xed\xb2\x80",
        "\xef\xbb\xbf"
        "bom",
        "\xc0\xaf",
        "\xf4\x90\x80\x80",
        "\xef\xbf\xbd",
        "--print-pdf=\xe9t\xe9.pdf",
    };
    std::mt19937 random(20);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(1 + random() % 12, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(1 + random() % 255);
        arguments.push_back(bytes);
    }
    std::map<QString, std::string> seen;
    for (const std::string& argument : arguments) {
        const QString text = ArgumentText(argument);
        EXPECT_EQ(ArgumentBytes(text), argument) << EscapedText(argument);
        const auto [it, fresh] = seen.emplace(text, argument);
        EXPECT_TRUE(fresh || it->second == argument)
            << EscapedText(argument) << " reads as " << EscapedText(it->second);
    }
    // Valid UTF-8 is the characters it encodes.
    EXPECT_EQ(ArgumentText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // A part of an argument gives back the bytes of that part.
    const QString option = ArgumentText("--print-pdf=\xe9t\xe9.pdf");
    EXPECT_EQ(ArgumentBytes(option.mid(option.indexOf('=') + 1)), "\xe9t\xe9.pdf");
}

// Names on the command line are bytes: two that are not UTF-8 and would
// decode to the same text are two files, and each value keeps its bytes
// wherever it stands.
TEST_F(ShellTest, NamesOnTheCommandLineKeepTheirBytes)
{
    const std::string e9 = File("caf\xe9.txt", "bonjour\n");
    const std::string e8 = File("caf\xe8.txt", "hello\n");
    const CommandLine opening = CommandLine::Parse({"kelo", e9, "--new-instance", e8});
    ASSERT_EQ(opening.action, CommandLine::Action::Open);
    EXPECT_EQ(opening.files, (std::vector<std::string>{e9, e8}));
    CKeloApp started;
    started.SetFeedback(&feedback);
    ASSERT_TRUE(started.InitInstance(opening.files));
    const auto windows = started.MainFrame().MdiArea().subWindowList();
    ASSERT_EQ(windows.size(), 2);
    std::vector<std::string> shown;
    for (QMdiSubWindow* window : windows)
        shown.push_back(qobject_cast<CChildFrame*>(window->widget())->Group().Document().PathName());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{e8, e9}));
    EXPECT_TRUE(feedback.reports.empty());

    struct Case {
        std::vector<std::string> arguments;
        std::string file;
        std::string pdf;
    };
    const std::string out = dir.PathOf("caf\xe8.pdf");
    const Case cases[] = {
        {{"kelo", e9, "--print-pdf", "out.pdf"}, e9, "out.pdf"},
        {{"kelo", e9, "--print-pdf", dir.PathOf("caf\xe8.txt.pdf")}, e9, dir.PathOf("caf\xe8.txt.pdf")},
        {{"kelo", "--print-pdf", e8 + ".pdf", e9}, e9, e8 + ".pdf"},
        {{"kelo", "--print-pdf=" + out, e9}, e9, out},
        {{"kelo", e9, "--print-pdf=" + e8 + ".pdf"}, e9, e8 + ".pdf"},
    };
    for (const Case& c : cases) {
        const CommandLine printing = CommandLine::Parse(c.arguments);
        ASSERT_EQ(printing.action, CommandLine::Action::Print) << printing.error;
        EXPECT_EQ(printing.files, std::vector<std::string>{c.file}) << EscapedText(c.arguments[1]);
        EXPECT_EQ(printing.print.name, c.pdf) << EscapedText(c.arguments[1]);
    }
    // A value quoted in a message is quoted as it was typed.
    EXPECT_NE(CommandLine::Parse({"kelo", "--dump", "--mode", "\xe9", e9}).error.find("'\xe9'"), std::string::npos);
}

} // namespace

// Opening files, the recent-file list and the settings file.

#include "ShellTest.h"
#include "app/ChildFrame.h"
#include "app/OpenDialog.h"
#include "app/RecentFileList.h"
#include "app/SettingsFile.h"
#include "doc/KeloDoc.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScopeGuard>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace cmd;

// A typed name that does not exist leaves the dialog, so that opening it
// says why it fails.
TEST_F(ShellTest, TheOpenDialogPassesOnATypedNameThatDoesNotExist)
{
    COpenDialog dialog(nullptr, QStringLiteral("All files (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QString::fromStdString(dir.Path()));
    dialog.selectFile(QStringLiteral("no such file"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(dialog.selectedFiles()[0].toStdString(), dir.PathOf("no such file"));

    app->SetOpenDialog([&](QWidget*) { return QStringList{QString::fromStdString(dir.PathOf("no such file"))}; });
    app->Router().Execute(ID_FILE_OPEN);
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].path, dir.PathOf("no such file"));
}

TEST_F(ShellTest, TheOpenDialogOpensAtMostAHundredFiles)
{
    QStringList chosen;
    for (int i = 0; i < 150; ++i)
        chosen.append(QString::fromStdString(File("f" + std::to_string(i), std::to_string(i))));
    app->SetOpenDialog([&](QWidget*) { return chosen; });
    app->Router().Execute(ID_FILE_OPEN);
    EXPECT_EQ(Windows(), 100);
    EXPECT_EQ(app->RecentFiles().Entries().front(), chosen[99].toStdString());
}

TEST_F(ShellTest, AFileThatFailsIsReportedAndOpensNoWindow)
{
    const std::string missing = dir.PathOf("missing");
    EXPECT_EQ(Open(missing), nullptr);
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_NE(feedback.reports[0].path.find("missing"), std::string::npos);
    EXPECT_EQ(Windows(), 0);
    // Opening from the dialog goes on after a failure.
    app->SetOpenDialog([&](QWidget*) {
        return QStringList{QString::fromStdString(missing), QString::fromStdString(File("there"))};
    });
    app->Router().Execute(ID_FILE_OPEN);
    EXPECT_EQ(Windows(), 1);
}

TEST_F(ShellTest, CommandLineEndsTheProgramWhenNoFileOpened)
{
    CKeloApp other;
    other.SetFeedback(&feedback);
    EXPECT_FALSE(other.InitInstance({dir.PathOf("none")}));
    CKeloApp third;
    third.SetFeedback(&feedback);
    EXPECT_TRUE(third.InitInstance({dir.PathOf("none"), File("ok")}));
}

TEST_F(ShellTest, ReopeningAnOpenFileActivatesItsWindow)
{
    const std::string a = File("a");
    CKeloDoc* first = Open(a);
    ASSERT_NE(Open(File("b")), nullptr);
    EXPECT_EQ(Open(a), first);
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(&app->MainFrame().ActiveChild()->Group().Document(), first);
}

TEST_F(ShellTest, FilesDroppedOnTheMainWindowOpen)
{
    app->MainFrame().show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(File("dropped1"))),
                  QUrl::fromLocalFile(QString::fromStdString(File("dropped2")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app->MainFrame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app->MainFrame(), &drop);
    EXPECT_EQ(Windows(), 2);
    // The first window was maximized, and so is the next one.
    EXPECT_TRUE(app->MainFrame().MdiArea().activeSubWindow()->isMaximized());
}

TEST_F(ShellTest, RecentFilesKeepTenAndReopen)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(File("r" + std::to_string(i)));
    for (const auto& p : paths)
        Open(p);
    const auto& entries = app->RecentFiles().Entries();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front(), paths[11]);
    EXPECT_EQ(entries.back(), paths[2]);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1 + 9)->text().endsWith(QString::fromStdString(paths[2])));

    for (QMdiSubWindow* w : app->MainFrame().MdiArea().subWindowList())
        delete w;
    // Their documents are released, and the menus follow, in zero timers
    // armed as the windows went.
    ASSERT_TRUE(AwaitQueuedWork());
    EXPECT_EQ(Windows(), 0);
    app->Router().Execute(ID_FILE_MRU_FILE1 + 9);
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), paths[2]);

    // The list survives into the next run.
    CKeloApp next;
    next.SetFeedback(&feedback);
    ASSERT_TRUE(next.InitInstance({}));
    EXPECT_EQ(next.RecentFiles().Entries().front(), paths[2]);
}

// A file closed and opened again, by any way and any spelling of its path,
// is one entry, at the top; what the list holds reaches the next run as it
// is, all ten entries in their order, in the menu as in the list.
TEST_F(ShellTest, ARecentFileIsListedOnceAndAFullListOutlivesTheRun)
{
    const std::string a = File("a");
    const std::string b = File("b");
    const auto entries = [this] { return app->RecentFiles().Entries(); };
    const auto closeActive = [this] {
        const int before = Windows();
        app->Router().Execute(ID_FILE_CLOSE);
        QTRY_COMPARE(Windows(), before - 1);
    };
    ASSERT_NE(Open(b), nullptr);
    ASSERT_NE(Open(a), nullptr);
    ASSERT_EQ(entries(), (std::vector<std::string>{a, b}));
    const std::function<void()> reopenings[] = {
        [&] { Open(a); },
        [&] { app->Router().Execute(ID_FILE_MRU_FILE1 + 1); }, // a, from the menu
        [&] { Open(dir.PathOf("./x/../a")); },
        [&] {
            const auto cwd = std::filesystem::current_path();
            std::filesystem::current_path(dir.Path());
            Open("a");
            std::filesystem::current_path(cwd);
        },
    };
    for (size_t i = 0; i < std::size(reopenings); ++i) {
        for (QMdiSubWindow* window : app->MainFrame().MdiArea().subWindowList())
            if (qobject_cast<CChildFrame*>(window->widget())->Group().Document().PathName() == a)
                app->MainFrame().MdiArea().setActiveSubWindow(window);
        ASSERT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), a) << i;
        closeActive();
        // Another file to the top, a below it.
        const std::string other = File("other" + std::to_string(i));
        ASSERT_NE(Open(other), nullptr);
        std::vector<std::string> expected = entries();
        ASSERT_EQ(expected.at(1), a) << i;
        const int windows = Windows();
        reopenings[i]();
        ASSERT_EQ(Windows(), windows + 1) << i;
        EXPECT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), a) << i;
        std::swap(expected[0], expected[1]);
        EXPECT_EQ(entries(), expected) << i;
        // Open again at once, it is the window just opened.
        CKeloDoc* reopened = &app->MainFrame().ActiveChild()->Group().Document();
        EXPECT_EQ(Open(a), reopened) << i;
        EXPECT_EQ(Windows(), windows + 1) << i;
    }
    EXPECT_TRUE(feedback.reports.empty());

    std::vector<std::string> newestFirst;
    for (int i = 0; i < 12; ++i) {
        const std::string path = File("full" + std::to_string(i));
        ASSERT_NE(Open(path), nullptr);
        newestFirst.insert(newestFirst.begin(), path);
    }
    newestFirst.resize(10);
    ASSERT_EQ(entries(), newestFirst);
    CKeloApp next;
    next.SetFeedback(&feedback);
    ASSERT_TRUE(next.InitInstance({}));
    EXPECT_EQ(next.RecentFiles().Entries(), newestFirst);
    for (int i = 0; i < 10; ++i) {
        QAction* item = next.Router().Action(ID_FILE_MRU_FILE1 + i);
        ASSERT_NE(item, nullptr) << i;
        next.Router().UpdateAll();
        EXPECT_TRUE(item->isVisible()) << i;
        EXPECT_TRUE(item->text().endsWith(QString::fromStdString(newestFirst[static_cast<size_t>(i)])))
            << item->text().toStdString();
    }
}

// A settings file that is garbage gives a list of what could be read, and
// the program starts; an entry that does not exist fails as usual.
TEST_F(ShellTest, ACorruptSettingsFileIsNoObstacle)
{
    app.reset();
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quorvane";
    ::mkdir(folder.c_str(), 0700);
    {
        std::ofstream settings(folder + "/Kelo.conf", std::ios::binary | std::ios::trunc);
        settings << std::string("\xff\xfe\0\0[Recent File List\n=\x01\x02\nFile1=/no/such/file\n\0\0garbage", 44);
        settings << std::string(3000, '\x9c');
    }
    app = std::make_unique<CKeloApp>();
    app->SetFeedback(&feedback);
    ASSERT_TRUE(app->InitInstance({}));
    for (const std::string& entry : app->RecentFiles().Entries())
        EXPECT_FALSE(entry.empty());
    if (!app->RecentFiles().Entries().empty()) {
        app->Router().Execute(ID_FILE_MRU_FILE1);
        EXPECT_EQ(Windows(), 0);
    }
    const std::string unreadable = folder + "/Kelo.conf";
    ASSERT_EQ(::chmod(unreadable.c_str(), 0000), 0);
    CKeloApp other;
    other.SetFeedback(&feedback);
    EXPECT_TRUE(other.InitInstance({}));
    ::chmod(unreadable.c_str(), 0600);
}

TEST_F(ShellTest, ARecentFileThatNoLongerOpensLeavesTheList)
{
    const std::string gone = File("gone");
    const std::string kept = File("kept");
    Open(kept);
    Open(gone);
    ::unlink(gone.c_str());
    for (QMdiSubWindow* w : app->MainFrame().MdiArea().subWindowList())
        delete w;
    // Their documents are released, and the menus follow, in zero timers
    // armed as the windows went.
    ASSERT_TRUE(AwaitQueuedWork());
    ASSERT_EQ(app->RecentFiles().Entries().front(), gone);
    app->Router().Execute(ID_FILE_MRU_FILE1);
    EXPECT_EQ(feedback.reports.size(), 1u);
    ASSERT_EQ(app->RecentFiles().Entries().size(), 1u);
    EXPECT_EQ(app->RecentFiles().Entries().front(), kept);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith(QString::fromStdString(kept)));
    CKeloApp next;
    next.SetFeedback(&feedback);
    ASSERT_TRUE(next.InitInstance({}));
    EXPECT_EQ(next.RecentFiles().Entries().size(), 1u);
}

// A FIFO that tells whether anything opened it to read: a thread waits to
// open it for writing, which it can do only once a reader has opened it, and
// closes it again at once, so that such a reader reads an end instead of
// waiting; then it waits for the next.
class FifoWatch {
public:
    explicit FifoWatch(std::string path) : m_path(std::move(path))
    {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        // Held to reach this FIFO at the end, even once something else took its name.
        m_node = m_made ? ::open(m_path.c_str(), O_PATH | O_CLOEXEC) : -1;
        if (m_node < 0)
            return;
        m_thread = std::thread([this] {
            while (!m_releasing) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
                if (!m_releasing)
                    m_opened = true;
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;
    ~FifoWatch()
    {
        Release();
        if (m_node >= 0)
            ::close(m_node);
    }

    [[nodiscard]] bool Made() const { return m_made; }
    // Whether a reader opened the FIFO; lets the thread end.
    bool OpenedByAReader()
    {
        Release();
        return m_opened;
    }

private:
    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_releasing = true;
        const std::string node = "/proc/self/fd/" + std::to_string(m_node);
        const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_thread.join();
        if (fd >= 0)
            ::close(fd);
    }

    std::string m_path;
    bool m_made = false;
    int m_node = -1;
    std::atomic<bool> m_releasing{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// The lines Kelo wrote among what the window system says.
std::string KeloLines(const std::string& said)
{
    std::string lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("kelo: "))
            lines += line + "\n";
    return lines;
}

// The type of what is at the path, the path itself and through a link.
std::pair<mode_t, mode_t> TypesAt(const std::string& path)
{
    struct stat own {
    }, through{};
    const mode_t self = ::lstat(path.c_str(), &own) == 0 ? (own.st_mode & S_IFMT) : 0;
    const mode_t target = ::stat(path.c_str(), &through) == 0 ? (through.st_mode & S_IFMT) : 0;
    return {self, target};
}

void WriteRecentFiles(const std::string& path, const std::vector<std::string>& entries)
{
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Recent File List"));
    for (size_t i = 0; i < entries.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), QByteArray::fromStdString(entries[i]));
    settings.endGroup();
    settings.sync();
}

std::vector<std::string> ReadRecentFiles(const std::string& path)
{
    CRecentFileList list(10, CSettingsFile(QString::fromStdString(path)));
    list.Load();
    return list.Entries();
}

// The past patterns are kept in the same file as the recent files, in a
// group of their own: each list comes back as it was saved, newest first and
// no longer than its size, and saving one leaves the other as it is.
TEST(RecentFileList, ThePastPatternsKeepToTheirOwnGroup)
{
    TempDir dir;
    const std::string path = dir.PathOf("kelo.conf");
    WriteRecentFiles(path, {"/a", "/b"});
    CSettingsFile file(QString::fromStdString(path));
    CRecentFileList patterns(3, file, CRecentFileList::kPatternGroup);
    patterns.Load();
    EXPECT_TRUE(patterns.Entries().empty());
    for (const char* pattern : {"one", "two", "three", "four", "two"})
        patterns.Add(pattern);
    patterns.Save();
    CRecentFileList again(3, file, CRecentFileList::kPatternGroup);
    again.Load();
    EXPECT_EQ(again.Entries(), (std::vector<std::string>{"two", "four", "three"}));
    EXPECT_EQ(ReadRecentFiles(path), (std::vector<std::string>{"/a", "/b"}));
}

TEST(SettingsFile, IsWhereTheSettingsOfTheOrganisationAndApplicationAre)
{
    EXPECT_EQ(CSettingsFile::DefaultPath(), QSettings(QStringLiteral("Quorvane"), QStringLiteral("Kelo")).fileName());
}

// The settings are read from a regular file and written to one, or to a new
// one where there is none. Anything else at their path is neither opened nor
// replaced, and standard error says so in one line.
TEST(SettingsFile, OnlyARegularFileIsReadOrWritten)
{
    TempDir dir;
    const std::string elsewhere = dir.PathOf("elsewhere");
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> make; // false: cannot be made here
        bool used;                                         // read and written
        const char* says;                                  // when left alone
    };
    const std::vector<std::string> made = {"/a"}; // the entry of the files made here
    std::unique_ptr<FifoWatch> fifo;
    const Case cases[] = {
        {"nothing", [](const std::string&) { return true; }, true, nullptr},
        {"a regular file",
         [](const std::string& path) {
             WriteRecentFiles(path, {"/a"});
             return true;
         },
         true, nullptr},
        {"a link to a regular file",
         [&](const std::string& path) {
             WriteRecentFiles(elsewhere + "/linked.conf", {"/a"});
             return ::symlink((elsewhere + "/linked.conf").c_str(), path.c_str()) == 0;
         },
         true, nullptr},
        {"a FIFO",
         [&](const std::string& path) {
             fifo = std::make_unique<FifoWatch>(path);
             return fifo->Made();
         },
         false, "It is a pipe (FIFO), not a regular file."},
        {"a link to a FIFO",
         [&](const std::string& path) {
             fifo = std::make_unique<FifoWatch>(elsewhere + "/fifo");
             return fifo->Made() && ::symlink((elsewhere + "/fifo").c_str(), path.c_str()) == 0;
         },
         false, "It is a pipe (FIFO), not a regular file."},
        {"a link to a device",
         [&](const std::string& path) {
             // A node of its own, never one of /dev: were it replaced, only this test's would be.
             const std::string node = elsewhere + "/null";
             return ::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                    ::symlink(node.c_str(), path.c_str()) == 0;
         },
         false, "It is a device, not a regular file."},
        {"a link to nothing",
         [&](const std::string& path) { return ::symlink((elsewhere + "/none").c_str(), path.c_str()) == 0; }, false,
         "It is a symbolic link to nothing."},
        {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }, false,
         "It is a folder, not a file."},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.Path() + "/config");
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(dir.Path() + "/config/Quorvane");
        std::filesystem::create_directories(elsewhere);
        const std::string path = dir.Path() + "/config/Quorvane/Kelo.conf";
        if (!c.make(path)) {
            std::cout << "skipped: " << c.name << " cannot be made here\n";
            continue;
        }
        const auto before = TypesAt(path);
        const bool hadEntry = before.second == S_IFREG;

        testing::internal::CaptureStderr();
        CRecentFileList list(10, CSettingsFile(QString::fromStdString(path)));
        list.Load();
        EXPECT_EQ(list.Entries(), hadEntry ? made : std::vector<std::string>{}) << c.name;
        list.Add("/b");
        list.Save();
        list.Add("/c");
        list.Save();
        const std::string said = testing::internal::GetCapturedStderr();

        if (fifo) {
            EXPECT_FALSE(fifo->OpenedByAReader()) << c.name << " was opened";
        }
        fifo.reset();
        if (c.used) {
            EXPECT_EQ(KeloLines(said), "") << c.name;
            std::vector<std::string> expected = {"/c", "/b"};
            if (hadEntry)
                expected.push_back("/a");
            EXPECT_EQ(ReadRecentFiles(path), expected) << c.name;
            if (before.first != 0) {
                EXPECT_EQ(TypesAt(path), before) << c.name << ": a link stays a link to a regular file";
            }
            EXPECT_EQ(TypesAt(path).second, S_IFREG) << c.name;
        } else {
            EXPECT_EQ(KeloLines(said), "kelo: the settings are neither read nor saved: " + path + ": " + c.says + "\n")
                << c.name;
            EXPECT_EQ(TypesAt(path), before) << c.name << " was replaced";
        }
    }
}

// What the settings hold is written only when it changes: opening the newest
// file again, or a start that opens nothing, leaves the file as it was.
TEST(SettingsFile, AnUnchangedListIsNotWritten)
{
    TempDir dir;
    const std::string path = dir.PathOf("Kelo.conf");
    WriteRecentFiles(path, {"/a", "/b"});
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    const auto unchanged = [&] {
        struct stat now {};
        return ::stat(path.c_str(), &now) == 0 && now.st_ino == written.st_ino &&
               now.st_mtim.tv_nsec == written.st_mtim.tv_nsec && now.st_mtim.tv_sec == written.st_mtim.tv_sec;
    };
    CRecentFileList list(10, CSettingsFile(QString::fromStdString(path)));
    list.Load();
    list.Save();
    EXPECT_TRUE(unchanged());
    list.Add("/a");
    list.Save();
    EXPECT_TRUE(unchanged()) << "the newest entry opened again";
    list.Remove("/none");
    list.Save();
    EXPECT_TRUE(unchanged());
    list.Add("/c");
    list.Save();
    EXPECT_FALSE(unchanged());
    EXPECT_EQ(ReadRecentFiles(path), (std::vector<std::string>{"/c", "/a", "/b"}));
}

// A FIFO at the settings' path does not hold up the start: the window opens,
// and the FIFO is never opened.
TEST_F(ShellTest, AFifoForTheSettingsDoesNotHoldUpTheStart)
{
    app.reset();
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quorvane";
    const std::string path = folder + "/Kelo.conf";
    std::filesystem::remove_all(path);
    ::mkdir(folder.c_str(), 0700);
    // The next test's settings must not meet the FIFO.
    const auto removeFifo = qScopeGuard([&] {
        app.reset();
        std::filesystem::remove(path);
    });
    {
        FifoWatch fifo(path);
        ASSERT_TRUE(fifo.Made());
        testing::internal::CaptureStderr();
        app = std::make_unique<CKeloApp>();
        app->SetFeedback(&feedback);
        const bool started = app->InitInstance({});
        const CKeloDoc* opened = Open(File("shown.txt"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started);
        EXPECT_NE(opened, nullptr);
        EXPECT_FALSE(fifo.OpenedByAReader());
        EXPECT_EQ(KeloLines(said), "kelo: the settings are neither read nor saved: " + path +
                                       ": It is a pipe (FIFO), not a regular file.\n");
        EXPECT_EQ(app->RecentFiles().Entries().size(), 1u) << "the list is kept for this run";
    }
    EXPECT_EQ(TypesAt(path).first, S_IFIFO);
}

} // namespace

// Reads that take long: their progress on the status bar, and Escape, which
// gives them up from whichever way the file was asked for.

#include "ShellTest.h"
#include "app/ChildFrame.h"
#include "doc/KeloDoc.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "support/EventWaits.h"
#include "view/KeloView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace cmd;

class ShellLoadTest : public ShellTest {
protected:
    static constexpr size_t kFileSize = size_t{4} << 20;

    // While `slow` holds, each read takes 20 ms and gives at most 64 KiB, so
    // that a read of the file takes more than a second.
    CKeloDoc::Io SlowIo()
    {
        CKeloDoc::Io io;
        io.reader.pread = [this](int fd, void* buffer, size_t count, off_t at) {
            if (!slow)
                return ::pread(fd, buffer, count, at);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return ::pread(fd, buffer, std::min(count, size_t{64} << 10), at);
        };
        return io;
    }
    std::string BigFile(const std::string& name) { return File(name, std::string(kFileSize, 'z')); }

    // Presses Escape on the app's main window once its status bar tells how
    // far a read is, and keeps what it told.
    void EscapeWhenReading(CKeloApp& target)
    {
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [this, &target] {
            const QString message = target.MainFrame().statusBar()->currentMessage();
            if (!told.isEmpty() || !message.startsWith(QStringLiteral("Reading: ")))
                return;
            told = message;
            QTest::keyClick(&target.MainFrame(), Qt::Key_Escape);
        });
        watch.start();
    }
    // What the status bar told is a read's progress, of the file's size.
    void ExpectProgressTold() const
    {
        EXPECT_TRUE(told.endsWith(
            QStringLiteral(" of %1 bytes (Esc gives up)").arg(QLocale().toString(static_cast<qlonglong>(kFileSize)))))
            << told.toStdString();
    }

    bool slow = true;
    QTimer watch;
    QString told;
};

// Every way of opening a file ends with no window when its read is given up,
// and opens none of the files asked for with it: nothing is reported, the
// recent-file list gains nothing, and the status bar goes back to "Ready".
TEST_F(ShellLoadTest, EscapeGivesUpAnOpeningFromEveryWay)
{
    app->SetDocumentIo(SlowIo());
    app->MainFrame().show();
    struct Way {
        const char* name;
        std::function<void(const std::string& first, const std::string& second)> open;
    };
    const Way ways[] = {
        {"the open dialog",
         [this](const std::string& first, const std::string& second) {
             app->SetOpenDialog([&](QWidget*) {
                 return QStringList{QString::fromStdString(first), QString::fromStdString(second)};
             });
             app->Router().Execute(ID_FILE_OPEN);
         }},
        {"a drop",
         [this](const std::string& first, const std::string& second) {
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                           QUrl::fromLocalFile(QString::fromStdString(second))});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&app->MainFrame(), &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&app->MainFrame(), &drop);
         }},
        {"files handed over",
         [this](const std::string& first, const std::string& second) {
             app->OpenHandedFiles({first, second});
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        told.clear();
        EscapeWhenReading(*app);
        way.open(BigFile("first"), File("second"));
        watch.disconnect();
        ExpectProgressTold();
        EXPECT_TRUE(app->LoadGivenUp());
        EXPECT_EQ(Windows(), 0);
        EXPECT_TRUE(app->RecentFiles().Entries().empty());
        EXPECT_TRUE(feedback.reports.empty());
        EXPECT_EQ(app->MainFrame().statusBar()->currentMessage().toStdString(), res::kIdleMessage);
        EXPECT_EQ(feedback.waitDepth, 0);
    }
}

// A recent file whose read is given up opens no window and stays listed: the
// file did not fail.
TEST_F(ShellLoadTest, ARecentFileGivenUpStaysListed)
{
    app->SetDocumentIo(SlowIo());
    const std::string path = BigFile("recent");
    slow = false;
    ASSERT_NE(Open(path), nullptr);
    app->Router().Execute(ID_FILE_CLOSE);
    ASSERT_TRUE(AwaitQueuedWork());
    ASSERT_EQ(Windows(), 0);

    slow = true;
    EscapeWhenReading(*app);
    app->Router().Execute(ID_FILE_MRU_FILE1);
    ExpectProgressTold();
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(app->RecentFiles().Entries(), std::vector<std::string>{path});
    EXPECT_TRUE(feedback.reports.empty());
}

// A start whose files are all given up ends: its window, shown for the
// progress, goes with it.
TEST_F(ShellLoadTest, ACommandLineGivenUpEndsTheProgram)
{
    CKeloApp other;
    other.SetFeedback(&feedback);
    other.SetDocumentIo(SlowIo());
    EscapeWhenReading(other);
    EXPECT_FALSE(other.InitInstance({BigFile("first"), File("second")}));
    ExpectProgressTold();
    EXPECT_TRUE(other.MainFrame().MdiArea().subWindowList().isEmpty());
    EXPECT_TRUE(other.RecentFiles().Entries().empty());
    EXPECT_TRUE(feedback.reports.empty());
}

// F5 given up: the window shows the bytes it showed, and the status bar
// says the reload was given up.
TEST_F(ShellLoadTest, AReloadGivenUpKeepsTheWindowOnTheOldBytes)
{
    app->SetDocumentIo(SlowIo());
    slow = false;
    const std::string path = BigFile("reloaded");
    ASSERT_NE(Open(path), nullptr);
    CKeloView* view = app->ActiveView();
    ASSERT_NE(view, nullptr);
    const unsigned char* shown = view->Display().m_pData;
    ASSERT_EQ(std::rename(File("replacement", std::string(kFileSize, 'n')).c_str(), path.c_str()), 0);

    slow = true;
    EscapeWhenReading(*app);
    app->Router().Execute(ID_FILE_REFRESH);
    ExpectProgressTold();
    EXPECT_EQ(view->Display().m_pData, shown);
    EXPECT_EQ(view->Display().m_nLength, static_cast<std::int64_t>(kFileSize));
    EXPECT_EQ(app->MainFrame().statusBar()->currentMessage().toStdString(), res::kReloadGivenUp);
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_EQ(Windows(), 1);
}

} // namespace

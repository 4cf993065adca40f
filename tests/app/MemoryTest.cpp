// Windows give their memory back when they close: those on a large file
// their bytes, and a thousand handed over and closed again everything. The
// sanitizer's quarantine is off here, so that freed blocks go back to the
// system at once, as they do without it.

#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "platform/qt/CommandRouter.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "support/QtTestMain.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/KeloView.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes allocated and not freed (g++ ships
// no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Read by AddressSanitizer as it starts, where a build has it.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

namespace {

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The bytes the program has allocated and not freed. Unlike the resident
// size, this does not count what the allocator keeps of freed blocks, so it
// tells what the program holds on to, under glibc and under the sanitizer's
// allocator alike.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Runs events until the state holds; false when it still does not after ten
// seconds. The short timer has the wait look at the clock even when nothing
// else happens.
bool WaitUntil(const std::function<bool()>& holds)
{
    const QDeadlineTimer deadline(10000);
    QTimer tick;
    tick.start(1);
    while (!holds()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs what is pending: the closed windows' deferred deletes and the
// documents released after them.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A later start handing a file over, from a socket of this thread: a thread
// of its own would bring its allocator cache and arena into the count.
class HandOver {
public:
    HandOver(const std::string& address, const std::string& folder, const std::string& file)
    {
        m_socket.connectToServer(QString::fromStdString(address));
        if (m_socket.waitForConnected(10000))
            m_socket.write(CInstanceChannel::Encode(folder, {file}));
    }
    [[nodiscard]] bool Answered() const { return m_socket.bytesAvailable() > 0; }
    void Disconnect() { m_socket.disconnectFromServer(); }

private:
    QLocalSocket m_socket;
};

TEST(Memory, FiftyWindowsOnALargeFileGiveTheirMemoryBack)
{
    TempDir dir;
    const std::string path = dir.Write("large", std::string(20u << 20, 'm') + "\n");
    CRecordingFeedback feedback;
    CKeloApp app;
    app.SetFeedback(&feedback);
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame().show();
    const auto openAndClose = [&] {
        ASSERT_NE(app.OpenDocumentPath(path), nullptr);
        // The window is shown: its view painted once.
        PaintWatch painted(*app.ActiveView()->viewport());
        ASSERT_TRUE(painted.AwaitPaint());
        std::vector<QPointer<QMdiSubWindow>> closing;
        for (QMdiSubWindow* w : app.MainFrame().MdiArea().subWindowList()) {
            closing.emplace_back(w);
            w->close();
        }
        // The windows are deleted once events run, and their document is
        // released in a zero timer armed as they go.
        ASSERT_TRUE(AwaitCondition(
            [&] { return std::all_of(closing.begin(), closing.end(), [](const auto& w) { return w.isNull(); }); }));
        ASSERT_TRUE(AwaitQueuedWork());
    };
    openAndClose(); // the first one sets up what stays: fonts, glyphs, Qt's caches
    const long before = ResidentKiB();
    for (int i = 0; i < 50; ++i)
        openAndClose();
    const long after = ResidentKiB();
    EXPECT_TRUE(app.MainFrame().MdiArea().subWindowList().isEmpty());
    // 50 windows held 1 GiB between them; what is left is far less than one.
    EXPECT_LT(after - before, 20 * 1024) << before << " KiB before, " << after << " KiB after";
}

// A file handed over by a later start opens maximized, is shown, and File >
// Close closes it, a thousand times. The first cycles fill what Qt keeps for
// good (fonts, glyphs, the menus' windows); after them the heap stays where
// it is. Each cycle that kept as little as a kilobyte would add a mebibyte.
TEST(Memory, AThousandHandedOverAndClosedWindowsKeepNothing)
{
    TempDir dir;
    std::string lines;
    for (int i = 1; i <= 200; ++i)
        lines += std::to_string(i) + "\n";
    const std::string path = dir.Write("lines.txt", lines);
    const std::string address = dir.PathOf("kelo.socket");
    CRecordingFeedback feedback;
    CKeloApp app;
    app.SetFeedback(&feedback);
    ASSERT_TRUE(app.InitInstance({}));
    app.MainFrame().show();
    CInstanceChannel channel;
    ASSERT_TRUE(channel.Listen(address, [&app](const std::vector<std::string>& files) { app.OpenHandedFiles(files); }));
    const QMdiArea& mdi = app.MainFrame().MdiArea();

    const auto cycle = [&] {
        HandOver sender(address, dir.Path(), path);
        ASSERT_TRUE(WaitUntil([&] { return sender.Answered() && !mdi.subWindowList().isEmpty(); }))
            << "the handed file did not open";
        sender.Disconnect();
        ASSERT_TRUE(mdi.subWindowList().front()->isMaximized());
        app.MainFrame().repaint(); // as the screen shows it, the menu bar's window buttons too
        ASSERT_TRUE(app.Router().Execute(cmd::ID_FILE_CLOSE));
        ASSERT_TRUE(WaitUntil([&] { return mdi.subWindowList().isEmpty(); })) << "File > Close left the window";
    };
    for (int i = 0; i < 50; ++i)
        ASSERT_NO_FATAL_FAILURE(cycle());
    Settle();
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 1000; ++i)
        ASSERT_NO_FATAL_FAILURE(cycle());
    Settle();
    const std::size_t after = HeapInUse();
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_LT(static_cast<double>(after) - static_cast<double>(before), 1 << 20)
        << before << " bytes in use before, " << after << " after";
}

// A start that was answered leaves nothing waiting behind it in the running
// Kelo: neither its connection nor the timer that would have dropped it had
// it never finished. Timers that wait out their time after the connection
// has gone are children of the event dispatcher.
TEST(Memory, AnAnsweredHandOverLeavesNothingWaiting)
{
    TempDir dir;
    const std::string address = dir.PathOf("kelo.socket");
    CInstanceChannel channel;
    int handed = 0;
    ASSERT_TRUE(channel.Listen(address, [&handed](const std::vector<std::string>&) { ++handed; }));
    const QObject* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    const qsizetype waitingBefore = dispatcher->children().size();
    for (int i = 0; i < 20; ++i) {
        HandOver sender(address, dir.Path(), "file.txt");
        ASSERT_TRUE(WaitUntil([&] { return sender.Answered(); }));
        sender.Disconnect();
        ASSERT_TRUE(WaitUntil([&] { return channel.findChildren<QLocalSocket*>().isEmpty(); }))
            << "the answered connection stays";
    }
    EXPECT_EQ(handed, 20);
    EXPECT_EQ(dispatcher->children().size(), waitingBefore);
}

} // namespace

int main(int argc, char** argv)
{
    return RunQtTests(argc, argv);
}

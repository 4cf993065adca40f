// Windows on a large file give their memory back when they close. The
// sanitizer's quarantine is off here, so that freed blocks go back to the
// system at once, as they do without it.

#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "support/EventWaits.h"
#include "support/RecordingFeedback.h"
#include "support/QtTestMain.h"
#include "support/TempFiles.h"
#include "view/KeloView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>
#include <unistd.h>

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
        ASSERT_TRUE(AwaitCondition([&] {
            return std::all_of(closing.begin(), closing.end(), [](const auto& w) { return w.isNull(); });
        }));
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

} // namespace

int main(int argc, char** argv)
{
    return RunQtTests(argc, argv);
}

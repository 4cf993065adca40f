// The values kept between runs: every one makes the round trip, what does not
// fit reads as the default, and nothing is written while nothing changed.

#include "ShellTest.h"
#include "app/KeptSettings.h"
#include "app/RecentFileList.h"
#include "app/SettingsFile.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "support/TempFiles.h"
#include "view/KeloView.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <unistd.h>

namespace {

using namespace cmd;

// The kept values of a run, as text, to compare and to print.
std::string Describe(const KeptValues& values)
{
    KeptValues copy = values;
    std::string text;
    for (const KeptSetting& row : CKeptSettings::Table())
        std::visit(
            [&](auto place) {
                text += row.key;
                text += '=';
                text += QVariant(place(copy)).toString().toStdString();
                if constexpr (std::is_same_v<std::remove_reference_t<decltype(place(copy))>, QByteArray>)
                    text += place(copy).toHex().toStdString();
                text += '\n';
            },
            row.place);
    return text;
}

// Every value other than its default, within its bounds.
KeptValues AllChanged()
{
    KeptValues values;
    for (const KeptSetting& row : CKeptSettings::Table())
        std::visit(
            [&](auto place) {
                auto& value = place(values);
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = !value;
                else if constexpr (std::is_same_v<T, int>)
                    value = value == row.most ? row.least : row.most;
                else if constexpr (std::is_same_v<T, QString>)
                    value = value + QStringLiteral("x é");
                else
                    value = QByteArray("\x01\x00\xff", 3) + row.key;
            },
            row.place);
    return values;
}

struct FileState {
    ino_t inode = 0;
    timespec mtime{};
    bool operator==(const FileState& o) const
    {
        return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};
FileState StateOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim};
}

TEST(KeptSettings, EveryValueMakesTheRoundTripAndAnUnchangedOneIsNotWritten)
{
    TempDir dir;
    const std::string path = dir.PathOf("Kelo.conf");
    CSettingsFile file(QString::fromStdString(path));
    {
        QSettings other(QString::fromStdString(path), QSettings::IniFormat);
        other.setValue(QStringLiteral("Recent File List/File1"), QByteArray("/kept"));
    }
    CKeptSettings first(file);
    EXPECT_EQ(Describe(first.Load()), Describe(KeptValues{}));
    const FileState untouched = StateOf(path);
    ASSERT_NE(untouched.inode, 0u);
    first.Save(KeptValues{});
    EXPECT_EQ(StateOf(path), untouched) << "the defaults again: nothing written";

    const KeptValues changed = AllChanged();
    ASSERT_NE(Describe(changed), Describe(KeptValues{}));
    first.Save(changed);
    const FileState written = StateOf(path);
    EXPECT_FALSE(written == untouched);

    CKeptSettings second(file);
    EXPECT_EQ(Describe(second.Load()), Describe(changed));
    second.Save(changed);
    EXPECT_EQ(StateOf(path), written) << "what was loaded, saved again";
    EXPECT_EQ(QSettings(QString::fromStdString(path), QSettings::IniFormat)
                  .value(QStringLiteral("Recent File List/File1"))
                  .toByteArray(),
              "/kept")
        << "the other groups stay";
}

// Values of the wrong type, out of bounds or junk read as the defaults; a
// file that is not settings at all gives all of them.
TEST(KeptSettings, WhatDoesNotFitReadsAsTheDefault)
{
    static constexpr char kGarbage[] = "\xff\xfe\0\0[View\n=\x01\x02\nScreenSize\0=3\n";
    TempDir dir;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong types and bounds", "[View]\nScreenSize=-5\nPrinterSize=99999\nHideNulls=perhaps\nUtf8=1\n"
                                   "ScreenFace=@ByteArray(Mono)\nPrinterFace=\n"
                                   "[Window]\nGeometry=junk\nState=@Variant(\\0\\0\\0\\x7f)\nToolBar=12\n"
                                   "StatusBar=\n[Open]\nFolder=a, b\n"},
        {"numbers that are not", "[View]\nScreenSize=12pt\nPrinterSize=0x50\n"},
        {"a row width within bounds but no width", "[View]\nBytesPerRow=12\n"},
        {"a text with a lone surrogate, which has no UTF-8 form", "[View]\nScreenFace=\\xd800Mono\n"},
        {"garbage", std::string(kGarbage, sizeof kGarbage - 1) + std::string(3000, '\x9c')},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.PathOf("Kelo.conf");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        CKeptSettings kept{CSettingsFile(QString::fromStdString(path))};
        EXPECT_EQ(Describe(kept.Load()), Describe(KeptValues{})) << c.what;
    }
    // The bounds themselves are in.
    const std::string path = dir.PathOf("bounds.conf");
    std::ofstream(path) << "[View]\nScreenSize=10\nPrinterSize=4000\nHideNulls=true\n";
    const KeptValues read = CKeptSettings(CSettingsFile(QString::fromStdString(path))).Load();
    EXPECT_EQ(read.view.m_nScreenSize, 10);
    EXPECT_EQ(read.view.m_nPrinterSize, 4000);
    EXPECT_TRUE(read.view.m_bHideNulls);
}

// A file written by hand is read as a save would write it back: a value kept
// under its whole key in [General], in a section of a name Qt spells
// otherwise, or one Qt cannot write as it read it, is the same before and
// after a list was saved. A line Qt cannot read does not make a save that was
// made look failed, nor is the same save made again.
TEST(KeptSettings, AHandWrittenFileReadsAsItIsSaved)
{
    TempDir dir;
    const struct {
        const char* text;
        int screenSize; // as read
    } cases[] = {
        {"View%2FScreenSize=50\n", 50},
        {"[/View]\nScreenSize=50\nDark=true\n", KeptValues{}.view.m_nScreenSize},
        {"[View]\nScreenFace=\\xd800\\x1\n", KeptValues{}.view.m_nScreenSize}, // a text with no UTF-8 form
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString name = QString::fromStdString(dir.PathOf("Kelo" + std::to_string(++n) + ".conf"));
        std::ofstream(name.toStdString()) << c.text;
        CSettingsFile file(name);
        const KeptValues before = CKeptSettings(file).Load();
        EXPECT_EQ(before.view.m_nScreenSize, c.screenSize);
        CRecentFileList recent(3, file);
        recent.Add("/saved");
        recent.Save();
        // Read from its bytes, as the next run would: Qt keeps what it read of a path.
        const std::string copy = dir.Write("copy" + std::to_string(n) + ".conf", ReadFileBytes(name.toStdString()));
        EXPECT_EQ(Describe(CKeptSettings(CSettingsFile(QString::fromStdString(copy))).Load()), Describe(before));
    }

    // The user breaks the file while the program runs.
    const std::string broken = dir.PathOf("broken.conf");
    std::ofstream(broken) << "[View]\nScreenSize=120\n";
    CKeptSettings kept{CSettingsFile(QString::fromStdString(broken))};
    EXPECT_EQ(kept.Load().view.m_nScreenSize, 120);
    std::ofstream(broken, std::ios::trunc) << "[View]\nScreenSize=120\n[Recent%20File%20List\nFile1=/x\n";
    testing::internal::CaptureStderr();
    const KeptValues changed = AllChanged();
    kept.Save(changed);
    const FileState written = StateOf(broken);
    kept.Save(changed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(StateOf(broken), written) << "saved once";
    EXPECT_EQ(Describe(CKeptSettings(CSettingsFile(QString::fromStdString(broken))).Load()), Describe(changed));
}

// A file the user may not read is not replaced by one of this run's values.
TEST(KeptSettings, AnUnreadableFileIsLeftAsItIs)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string path = dir.PathOf("Kelo.conf");
    std::ofstream(path) << "[View]\nScreenSize=120\n";
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    const FileState before = StateOf(path);
    testing::internal::CaptureStderr();
    CKeptSettings kept{CSettingsFile(QString::fromStdString(path))};
    EXPECT_EQ(kept.Load().view.m_nScreenSize, KeptValues{}.view.m_nScreenSize);
    kept.Save(AllChanged());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StateOf(path), before);
    EXPECT_EQ(said, "kelo: the settings are neither read nor saved: " + path + ": Permission denied.\n");
    ::chmod(path.c_str(), 0600);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[View]\nScreenSize=120\n");
}

// A save that cannot be written is said, also when the file it replaces was
// broken meanwhile (Qt reads it again as it saves): the format error, which
// Qt keeps as its first, must not hide the failed write.
TEST(KeptSettings, ASaveThatCannotBeWrittenIsSaidOverABrokenFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in every folder";
    for (const char* held : {"[View]\nScreenSize=100\n", "[View]\nScreenSize=100\n[Recent%20File%20List\nFile1=/x\n"}) {
        TempDir dir;
        const std::string folder = dir.PathOf("settings");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string path = folder + "/Kelo.conf";
        std::ofstream(path) << "[View]\nScreenSize=120\n";
        CKeptSettings kept{CSettingsFile(QString::fromStdString(path))};
        EXPECT_EQ(kept.Load().view.m_nScreenSize, 120);
        std::ofstream(path, std::ios::trunc) << held;
        // The new file is made beside the old one, in a folder now closed.
        ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
        testing::internal::CaptureStderr();
        kept.Save(AllChanged());
        const std::string said = testing::internal::GetCapturedStderr();
        ::chmod(folder.c_str(), 0700);
        EXPECT_NE(said.find("the settings could not be saved"), std::string::npos) << held << said;
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), held);
    }
}

// The whole program: what one run leaves the next starts with; a start with
// --utf8 turns UTF-8 on for itself only.
TEST_F(ShellTest, TheNextRunStartsWithTheKeptValues)
{
    const std::string file = File("kept.txt");
    ASSERT_NE(Open(file), nullptr);
    CKeloView* view = app->ActiveView();
    app->MainFrame().show();
    // The view hands its settings on as it paints.
    PaintWatch painted(*view->viewport());
    view->m_nScreenSize = 140;
    view->m_bHideNulls = true;
    view->viewport()->update();
    ASSERT_TRUE(painted.AwaitPaint());
    app->Router().Execute(ID_VIEW_TOOLBAR);
    app->Router().Execute(ID_VIEW_STATUS_BAR);
    // The inspector, moved to the left side.
    app->Router().Execute(ID_VIEW_DATA_INSPECTOR);
    app->MainFrame().addDockWidget(Qt::LeftDockWidgetArea, app->MainFrame().InspectorDock());
    app->MainFrame().resize(777, 555);
    std::filesystem::create_directories(dir.PathOf("sub"));
    app->SetOpenDialog([&](QWidget*) { return QStringList{QString::fromStdString(File("sub/other.txt"))}; });
    app->Router().Execute(ID_FILE_OPEN);
    // The preview hides the bars and the dock for a while: what is kept is
    // what they are when it ends.
    app->Router().Execute(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(app->MainFrame().InPreview());
    app.reset();

    const auto start = [&](bool utf8) {
        app = std::make_unique<CKeloApp>();
        app->SetFeedback(&feedback);
        EXPECT_TRUE(app->InitInstance({}, utf8));
        app->MainFrame().show();
    };
    start(true);
    EXPECT_EQ(app->MainFrame().size(), QSize(777, 555));
    EXPECT_TRUE(app->MainFrame().ToolBar()->isHidden());
    EXPECT_TRUE(app->MainFrame().statusBar()->isHidden());
    EXPECT_TRUE(app->MainFrame().InspectorDock()->isVisible());
    EXPECT_EQ(app->MainFrame().dockWidgetArea(app->MainFrame().InspectorDock()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(app->m_viewDefaults.m_nScreenSize, 140);
    EXPECT_TRUE(app->m_viewDefaults.m_bHideNulls);
    EXPECT_TRUE(app->m_viewDefaults.m_bUtf8);
    ASSERT_NE(Open(file), nullptr);
    EXPECT_EQ(app->ActiveView()->m_nScreenSize, 140);
    app.reset();
    start(false);
    EXPECT_FALSE(app->m_viewDefaults.m_bUtf8) << "--utf8 was for that run";
    // Hidden at the end of a run, it starts hidden.
    app->Router().Execute(ID_VIEW_DATA_INSPECTOR);
    ASSERT_TRUE(app->MainFrame().InspectorDock()->isHidden());
    app.reset();
    start(false);
    EXPECT_TRUE(app->MainFrame().InspectorDock()->isHidden());
    EXPECT_EQ(QSettings(CSettingsFile().Path(), QSettings::IniFormat).value(QStringLiteral("Open/Folder")).toString(),
              QString::fromStdString(dir.PathOf("sub")));
}

} // namespace

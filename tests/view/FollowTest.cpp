#include "doc/KeloDoc.h"
#include "platform/LineFeedIndex.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "support/EventWaits.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/ChangeBar.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string Lines(int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The bytes of the last row with data, as the window last built it.
std::string LastRowBytes(const CFileDisplay& display)
{
    std::string last;
    for (const auto& row : display.m_pLayout->m_rows)
        if (row->count > 0)
            last.assign(reinterpret_cast<const char*>(display.m_pData + row->offset), static_cast<size_t>(row->count));
    return last;
}

void Append(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

// A view on a file in a main window with a status bar. The mapped form maps
// the file whatever its size, as a large file is.
class FollowTest : public ::testing::TestWithParam<bool> {
protected:
    CKeloView& Show(const std::string& bytes, DisplayMode mode = DisplayMode::Text)
    {
        delete frame.takeCentralWidget();
        path = dir.Write("log", bytes);
        CKeloDoc::Io io;
        if (GetParam())
            io.mapFrom = 1;
        auto loaded = std::make_unique<CKeloDoc>(feedback, io);
        EXPECT_TRUE(loaded->OnOpenDocument(path));
        doc = loaded.get();
        EXPECT_EQ(doc->Mapped(), GetParam());
        group = std::make_unique<CViewGroup>(std::move(loaded));
        frame.statusBar();
        view = new CKeloView(*group, defaults);
        frame.setCentralWidget(view);
        frame.resize(640, 400);
        view->OnInitialUpdate();
        view->Display().SetMode(mode);
        frame.show();
        Paint();
        return *view;
    }
    void Paint() const
    {
        EXPECT_FALSE(view->viewport()->grab().isNull());
        QCoreApplication::sendPostedEvents();
    }
    [[nodiscard]] std::string LastRowBytes() const { return ::LastRowBytes(view->Display()); }
    [[nodiscard]] std::int64_t LastRowLine() const
    {
        std::int64_t line = 0;
        for (const auto& row : view->Display().m_pLayout->m_rows)
            if (row->count > 0)
                line = row->lineNumber;
        return line;
    }
    // Whether every view holds the file's bytes as they are now, with their index.
    [[nodiscard]] bool HoldsTheFile() const
    {
        const std::string bytes = ReadFileBytes(path);
        const CFileDisplay& display = view->Display();
        const auto length = static_cast<std::int64_t>(bytes.size());
        return display.m_nLength == length && display.m_pData == doc->Data() &&
               std::equal(bytes.begin(), bytes.end(), display.m_pData);
    }

    TempDir dir;
    std::string path;
    CRecordingFeedback feedback;
    ViewDefaults defaults;
    CKeloDoc* doc = nullptr;
    std::unique_ptr<CViewGroup> group;
    QMainWindow frame; // before the group goes: its view leaves the group
    CKeloView* view = nullptr;
};

INSTANTIATE_TEST_SUITE_P(ReadAndMapped, FollowTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mapped" : "Read"; });

// Lines added to a followed file come in at the end, with their line
// numbers; the window that showed the end shows the new end, in every mode.
TEST_P(FollowTest, AFollowingWindowAtTheEndShowsTheNewEnd)
{
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        Show(Lines(0, 5), mode);
        view->OnCommand(cmd::ID_VIEW_FOLLOW);
        ASSERT_TRUE(view->Follows());
        int written = 5;
        for (const int last : {200, 201, 5000}) {
            Append(path, Lines(written, last));
            written = last;
            group->LookAtDisk();
            Paint();
            EXPECT_TRUE(HoldsTheFile()) << static_cast<int>(mode) << " " << last;
            EXPECT_TRUE(view->Display().ShowsEnd()) << static_cast<int>(mode) << " " << last;
            if (mode == DisplayMode::Text || mode == DisplayMode::Wrap) {
                EXPECT_EQ(LastRowBytes(), "line " + std::to_string(last - 1) + "\n");
                EXPECT_EQ(LastRowLine(), last);
            }
        }
        doc->AwaitLineCount();
        EXPECT_EQ(doc->LineFeeds()->LineFeedsCounted(), 5000);
    }
}

// A window scrolled up keeps its top while the file grows: only the scroll
// bar takes the new length. Back at the end it follows again.
TEST_P(FollowTest, AWindowScrolledUpStaysWhereItIs)
{
    Show(Lines(0, 400));
    view->OnCommand(cmd::ID_VIEW_FOLLOW);
    view->OnCommand(cmd::ID_SCROLL_TOP);
    view->OnCommand(cmd::ID_SCROLL_LINE_DOWN);
    Paint();
    const DisplayPosition top = view->Display().m_pos;
    const int barMaximum = view->verticalScrollBar()->maximum();
    Append(path, Lines(400, 4000));
    group->LookAtDisk();
    Paint();
    EXPECT_TRUE(HoldsTheFile());
    EXPECT_EQ(view->Display().m_pos, top);
    EXPECT_EQ(view->Display().GetTopLine(), 2);
    EXPECT_GT(view->verticalScrollBar()->maximum(), barMaximum);

    view->OnCommand(cmd::ID_SCROLL_BOTTOM);
    Append(path, Lines(4000, 4010));
    group->LookAtDisk();
    Paint();
    EXPECT_EQ(LastRowBytes(), "line 4009\n");
    EXPECT_EQ(LastRowLine(), 4010);
}

// Without Follow the bytes stay as they were read and a bar says what
// changed; its button (as F5) reads the file again and the bar goes.
TEST_P(FollowTest, WithoutFollowABarSaysWhatChangedAndNothingMoves)
{
    Show(Lines(0, 100));
    const std::string before = ReadFileBytes(path);
    const DisplayPosition top = view->Display().m_pos;
    Append(path, Lines(100, 120));
    group->LookAtDisk();
    Paint();
    EXPECT_EQ(view->ChangeBar().Text().toStdString(), res::kDiskGrew);
    EXPECT_EQ(view->Display().m_nLength, static_cast<std::int64_t>(before.size()));
    EXPECT_EQ(view->Display().m_pos, top);
    // The bar lies above the rows: the viewport starts below it.
    EXPECT_GE(view->viewport()->geometry().top(), view->ChangeBar().geometry().bottom());

    view->ChangeBar().ReloadButton()->click();
    EXPECT_TRUE(HoldsTheFile());
    EXPECT_EQ(view->ChangeBar().Text(), QString());

    ASSERT_EQ(::truncate(path.c_str(), 10), 0);
    group->LookAtDisk();
    EXPECT_EQ(view->ChangeBar().Text().toStdString(), res::kDiskReplaced);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    group->LookAtDisk();
    EXPECT_EQ(view->ChangeBar().Text().toStdString(), res::kDiskGone);
    // Follow on takes the bar away; there is nothing to follow until a file comes.
    view->OnCommand(cmd::ID_VIEW_FOLLOW);
    EXPECT_EQ(view->ChangeBar().Text(), QString());
}

// A followed log rotated by rename, or by copy and truncate, is read again
// from the start, and the status bar says so.
TEST_P(FollowTest, ARotatedLogIsReadAgainFromTheStart)
{
    for (const bool byRename : {true, false}) {
        Show(Lines(0, 300));
        view->OnCommand(cmd::ID_VIEW_FOLLOW);
        if (byRename) {
            ASSERT_EQ(std::rename(path.c_str(), (path + ".1").c_str()), 0);
            group->LookAtDisk(); // gone for a moment: nothing moves
            EXPECT_TRUE(view->Display().m_nLength > 0);
            dir.Write("log", Lines(1000, 1003));
        } else {
            ASSERT_EQ(::truncate(path.c_str(), 0), 0);
            Append(path, Lines(1000, 1003));
        }
        group->LookAtDisk();
        Paint();
        EXPECT_TRUE(HoldsTheFile()) << byRename;
        EXPECT_EQ(LastRowBytes(), "line 1002\n");
        EXPECT_EQ(LastRowLine(), 3);
        EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), res::kFollowReread);
        EXPECT_TRUE(feedback.reports.empty());
    }
}

// The watch of the file sees a writer's lines as they come, slow and fast,
// without anyone asking: the window's end follows the writer's.
TEST_P(FollowTest, TheWatchBringsInAWritersLinesAsTheyCome)
{
    for (const int pause : {30, 0}) {
        Show(Lines(0, 10));
        view->OnCommand(cmd::ID_VIEW_FOLLOW);
        const int lines = pause > 0 ? 20 : 200000;
        std::atomic<bool> done = false;
        std::thread writer([&] {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            for (int i = 10; i < lines; ++i) {
                out << "line " << i << "\n";
                if (pause > 0 || i % 1000 == 0)
                    out.flush();
                if (pause > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            }
            out.flush();
            done = true;
        });
        const std::string lastLine = "line " + std::to_string(lines - 1) + "\n";
        const bool followed = AwaitCondition([&] {
            if (!done)
                return false;
            Paint();
            return LastRowBytes() == lastLine;
        });
        writer.join();
        EXPECT_TRUE(followed) << pause;
        EXPECT_TRUE(HoldsTheFile()) << pause;
        EXPECT_EQ(LastRowLine(), lines);
    }
}

// The switch is in the View menu and on the tool bar, checked while on, and
// the status bar's follow pane says so.
TEST_P(FollowTest, TheSwitchShowsItsStateAndThePaneSaysFollow)
{
    Show(Lines(0, 3));
    CCommandUI ui{cmd::ID_INDICATOR_FOLLOW};
    view->OnUpdateCommand(ui);
    EXPECT_EQ(ui.text, "");
    CCommandUI sw{cmd::ID_VIEW_FOLLOW};
    view->OnUpdateCommand(sw);
    EXPECT_FALSE(sw.checked);
    view->OnCommand(cmd::ID_VIEW_FOLLOW);
    view->OnUpdateCommand(ui);
    view->OnUpdateCommand(sw);
    EXPECT_EQ(ui.text, res::kFollowIndicator);
    EXPECT_TRUE(sw.checked);
    EXPECT_TRUE(CKeloView::kCommands.IsCheckable(cmd::ID_VIEW_FOLLOW));
}

// Standard input is followed from the start: each line of a slow writer
// shows as it comes, a fast writer's bytes come in bursts that leave the
// window free, and the end of the stream ends the watch.
TEST(FollowStream, StandardInputShowsEachLineAsItComes)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "line 0\n", 7), 7);
    CRecordingFeedback feedback;
    auto loaded = std::make_unique<CKeloDoc>(feedback);
    ASSERT_TRUE(loaded->OpenStream(ends[0]));
    CKeloDoc& doc = *loaded;
    CViewGroup group(std::move(loaded));
    ViewDefaults defaults;
    CKeloView view(group, defaults);
    view.resize(640, 400);
    view.OnInitialUpdate();
    view.Display().SetMode(DisplayMode::Text);
    view.show();
    EXPECT_TRUE(view.Follows());
    const auto lastRow = [&] {
        EXPECT_FALSE(view.viewport()->grab().isNull());
        return LastRowBytes(view.Display());
    };
    EXPECT_EQ(lastRow(), "line 0\n");
    for (int i = 1; i <= 3; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        ASSERT_EQ(::write(ends[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        EXPECT_TRUE(AwaitCondition([&] { return lastRow() == line; })) << i;
    }
    // More than a burst at once, from a writer the reads must keep up with.
    const std::string burst = Lines(0, 3'000'000);
    std::thread writer([&] {
        for (size_t at = 0; at < burst.size();) {
            const ssize_t n = ::write(ends[1], burst.data() + at, burst.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        ::close(ends[1]);
    });
    const std::int64_t before = doc.Length();
    EXPECT_TRUE(AwaitCondition([&] { return lastRow() == "line 2999999\n"; }));
    writer.join();
    EXPECT_EQ(doc.Length(), before + static_cast<std::int64_t>(burst.size()));
    EXPECT_EQ(doc.LineFeeds()->LineFeedsCounted(), 3'000'004);
    EXPECT_TRUE(AwaitCondition([&] { return doc.StreamDescriptor() == -1; }));
    EXPECT_TRUE(feedback.reports.empty());
    ::close(ends[0]);
}

} // namespace

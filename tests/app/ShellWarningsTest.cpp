// Warning boxes of a failed refresh and of files handed over while one is up.

#include "ShellTest.h"
#include "WarningBoxes.h"
#include "app/ChildFrame.h"
#include "app/InstanceChannel.h"
#include "doc/KeloDoc.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/KeloView.h"

#include <QLocalSocket>

#include <utility>

#include <unistd.h>

namespace {

using namespace cmd;

// A large text in two windows. Shown in Text and Wrap modes, a repaint reads
// the bytes of the screen's lines.
std::string Numbers(size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

// F5 on a file that is gone: the warning opens once the refresh has returned,
// when every window shows what the reload left, so that painting and resizing
// while it is up read no freed bytes.
TEST_F(ShellTest, TheWarningOfAFailedRefreshOpensAfterTheViewsHaveTheirNewBytes)
{
    app = std::make_unique<CKeloApp>(); // with its own message boxes
    ASSERT_TRUE(app->InitInstance({}));
    app->MainFrame().show();
    const std::string path = File("moving.txt", Numbers(4u << 20));
    ASSERT_NE(Open(path), nullptr);
    app->Router().Execute(ID_WINDOW_NEW);
    ASSERT_EQ(Windows(), 2);
    app->MainFrame().Children()[1]->ActiveView()->Display().SetMode(DisplayMode::Wrap);
    // The refresh takes the bytes from under Wrap rows that have been painted
    // (the first window, behind the maximized second, paints none).
    PaintWatch painted(*app->MainFrame().Children()[1]->ActiveView()->viewport());
    ASSERT_TRUE(painted.AwaitPaint());
    ASSERT_EQ(::unlink(path.c_str()), 0);

    WarningBoxes boxes;
    bool refreshed = false;
    boxes.whileUp = [&] {
        EXPECT_TRUE(refreshed) << "the warning opened inside the refresh";
        app->MainFrame().resize(app->MainFrame().size() + QSize(40, 30));
        for (CChildFrame* child : app->MainFrame().Children()) {
            CKeloView* view = child->ActiveView();
            EXPECT_EQ(view->Display().m_pData, view->Document().Data());
            EXPECT_FALSE(view->viewport()->grab().isNull());
        }
    };
    app->Router().Execute(ID_FILE_REFRESH);
    refreshed = true;
    ASSERT_TRUE(boxes.WaitFor(1));
    EXPECT_NE(boxes.texts[0].find("Cannot open " + path), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("does not exist"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.deepest, 1);
}

// A start whose files all fail ends once it has said so, unless a later
// start handed it a file that opened while the warning was up: that file was
// answered as taken, so the program goes on and shows it.
TEST_F(ShellTest, AFileHandedOverWhileTheLastWarningIsUpKeepsTheProgram)
{
    const std::string handed = File("handed.txt");
    const std::string gone = dir.PathOf("gone.txt");
    for (const bool handOver : {false, true}) {
        app = std::make_unique<CKeloApp>(); // with its own message boxes
        WarningBoxes boxes;
        boxes.whileUp = [&] {
            if (handOver)
                app->OpenHandedFiles({handed});
        };
        EXPECT_EQ(app->InitInstance({gone}), handOver);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("gone.txt"), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(Windows(), handOver ? 1 : 0);
        EXPECT_EQ(app->MainFrame().isVisible(), handOver);
    }
}

// Failures handed over while a warning is up wait for it to close and then
// come together in one box: boxes never stack, and meanwhile the channel
// answers every sender and its handler returns each time.
TEST_F(ShellTest, FailuresHandedOverWhileAWarningIsUpComeInOneBoxAfterIt)
{
    app = std::make_unique<CKeloApp>(); // with its own message boxes
    ASSERT_TRUE(app->InitInstance({}));
    app->MainFrame().show();
    CInstanceChannel channel;
    int handled = 0;
    ASSERT_TRUE(channel.Listen(dir.PathOf("channel"), [&](const std::vector<std::string>& files) {
        app->OpenHandedFiles(files);
        ++handled;
    }));

    constexpr int kSenders = 50;
    int answered = 0;
    WarningBoxes boxes;
    bool sent = false;
    boxes.whileUp = [&] {
        // Only while the first box is up: the box after it must not bring more.
        if (std::exchange(sent, true))
            return;
        std::vector<std::unique_ptr<QLocalSocket>> senders;
        for (int i = 0; i < kSenders; ++i) {
            senders.push_back(std::make_unique<QLocalSocket>());
            senders.back()->connectToServer(QString::fromStdString(dir.PathOf("channel")));
            senders.back()->write(CInstanceChannel::Encode(dir.Path(), {"gone-" + std::to_string(i)}));
        }
        EXPECT_TRUE(AwaitCondition([&] { return handled == kSenders; }));
        for (const auto& sender : senders) {
            EXPECT_TRUE(AwaitCondition([&] { return sender->bytesAvailable() > 0; }));
            answered += sender->read(1) == QByteArray(1, '\x06');
        }
    };
    EXPECT_EQ(app->OpenDocumentPath(dir.PathOf("gone-first")), nullptr);
    ASSERT_TRUE(boxes.WaitFor(2));
    // A box comes up from the zero timer that a failure arms, and every
    // failure was in while the first box was up: a box after the second would
    // have been armed by now, and would come up before this marker runs.
    ASSERT_TRUE(AwaitQueuedWork());
    EXPECT_EQ(handled, kSenders);
    EXPECT_EQ(answered, kSenders);
    EXPECT_EQ(boxes.deepest, 1);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("gone-first"), std::string::npos);
    EXPECT_NE(boxes.texts[1].find("Cannot open 50 files:"), std::string::npos) << boxes.texts[1];
    for (int i = 0; i < kSenders; ++i)
        EXPECT_NE(boxes.texts[1].find(dir.PathOf("gone-" + std::to_string(i)) + ":"), std::string::npos) << i;
}

} // namespace

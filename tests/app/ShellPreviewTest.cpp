// Print Preview: the page it shows, its status bar, and the windows it gives back.

#include "ShellTest.h"
#include "app/ChildFrame.h"
#include "app/HeldQtMessages.h"
#include "app/SplitterWindow.h"
#include "print/PrintPreview.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/KeloView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include <algorithm>
#include <sstream>
#include <utility>

#include <unistd.h>

namespace {

using namespace cmd;

// The preview takes the main window's place, opens on one page, follows its
// check boxes at once, and gives the window back on Escape; the flags stay
// with the view that set them.
TEST_F(ShellTest, ThePreviewShowsThePageAndKeepsTheFlagsWithItsView)
{
    app->MainFrame().show();
    Open(File("preview", std::string(3000, 'p')));
    CKeloView* view = app->ActiveView();
    EXPECT_TRUE(State(ID_FILE_PRINT_PREVIEW).enabled);
    app->Router().Execute(ID_FILE_PRINT_PREVIEW);
    auto* preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
    ASSERT_NE(preview, nullptr);
    // Escape is a key of the preview: it works once the main window is
    // active and the preview has the keyboard.
    ASSERT_TRUE(AwaitCondition([&] { return preview->hasFocus(); }));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(app->MainFrame().MdiArea().isVisible());
    EXPECT_FALSE(app->MainFrame().menuBar()->isVisible());
    EXPECT_EQ(preview->Pages().viewMode(), QPrintPreviewWidget::SinglePageView);
    EXPECT_EQ(preview->Pages().pageCount(), 1);
    EXPECT_EQ(preview->Printer().pageLayout().orientation(), QPageLayout::Portrait);

    auto* landscape = qobject_cast<QCheckBox*>(preview->Control(IDC_LANDSCAPE));
    ASSERT_NE(landscape, nullptr);
    QTest::mouseClick(landscape, Qt::LeftButton);
    EXPECT_TRUE(view->m_bLandscape);
    EXPECT_EQ(preview->Printer().pageLayout().orientation(), QPageLayout::Landscape);
    app->Router().UpdateAll();
    EXPECT_TRUE(landscape->isChecked());
    QTest::mouseClick(qobject_cast<QCheckBox*>(preview->Control(IDC_IN_COLOUR)), Qt::LeftButton);
    EXPECT_TRUE(view->m_bInColour);
    // Two pages and back: it names the mode it switches to.
    auto* pages = qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_NUMPAGE));
    QTest::mouseClick(pages, Qt::LeftButton);
    EXPECT_EQ(preview->Pages().viewMode(), QPrintPreviewWidget::FacingPagesView);
    EXPECT_EQ(pages->text(), "&One Page");

    const QPointer<CPrintPreview> left(preview);
    QTest::keyClick(&preview->Pages(), Qt::Key_Escape);
    EXPECT_EQ(app->MainFrame().Preview(), nullptr);
    EXPECT_TRUE(app->MainFrame().MdiArea().isVisible());
    EXPECT_TRUE(app->MainFrame().menuBar()->isVisible());
    EXPECT_TRUE(view->m_bLandscape);
    EXPECT_EQ(Action(ID_FILE_PRINT)->shortcut(), QKeySequence("Ctrl+P")); // the keys are back
    EXPECT_TRUE(AwaitCondition([&] { return left.isNull(); })) << "the preview left is deleted";

    // The next preview opens on one page again; another window keeps portrait.
    app->Router().Execute(ID_FILE_PRINT_PREVIEW);
    preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Pages().viewMode(), QPrintPreviewWidget::SinglePageView);
    EXPECT_EQ(preview->Printer().pageLayout().orientation(), QPageLayout::Landscape);
    const QPointer<CPrintPreview> closed(preview);
    QTest::mouseClick(qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_CLOSE)), Qt::LeftButton);
    EXPECT_TRUE(AwaitCondition([&] { return closed.isNull(); })) << "the preview closed is deleted";
    app->Router().Execute(ID_WINDOW_NEW);
    EXPECT_NE(app->ActiveView(), view);
    EXPECT_FALSE(app->ActiveView()->m_bLandscape);
}

// Each check box of the preview shows its own flag of the view: Landscape the
// landscape flag, In color the colour flag, as the preview opens and after
// either box is clicked.
TEST_F(ShellTest, ThePreviewsCheckBoxesShowTheirOwnFlags)
{
    app->MainFrame().show();
    Open(File("flags.txt", "line 1\n"));
    CKeloView* view = app->ActiveView();
    // The boxes, and the view's answers to their update requests, agree.
    const auto checks = [this] {
        auto* preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
        const std::pair boxes{qobject_cast<QCheckBox*>(preview->Control(IDC_LANDSCAPE))->isChecked(),
                              qobject_cast<QCheckBox*>(preview->Control(IDC_IN_COLOUR))->isChecked()};
        EXPECT_EQ(boxes, std::pair(State(IDC_LANDSCAPE).checked, State(IDC_IN_COLOUR).checked));
        return boxes;
    };
    for (const auto& [landscape, inColour] : {std::pair{true, false}, std::pair{false, true}}) {
        view->m_bLandscape = landscape;
        view->m_bInColour = inColour;
        app->Router().Execute(ID_FILE_PRINT_PREVIEW);
        ASSERT_NE(app->MainFrame().Preview(), nullptr);
        EXPECT_EQ(checks(), std::pair(landscape, inColour));
        auto* preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
        QTest::mouseClick(qobject_cast<QCheckBox*>(preview->Control(IDC_LANDSCAPE)), Qt::LeftButton);
        EXPECT_EQ(checks(), std::pair(!landscape, inColour));
        QTest::mouseClick(qobject_cast<QCheckBox*>(preview->Control(IDC_IN_COLOUR)), Qt::LeftButton);
        EXPECT_EQ(checks(), std::pair(!landscape, !inColour));
        EXPECT_EQ(std::pair(view->m_bLandscape, view->m_bInColour), std::pair(!landscape, !inColour));
        QTest::mouseClick(qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_CLOSE)), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->MainFrame().Preview() == nullptr; }));
    }
}

// While the preview is up, the message pane names the page on view where it
// said "Ready", also after a prompt, and the indicator panes are the view's.
TEST_F(ShellTest, ThePreviewsStatusBarNamesThePage)
{
    app->MainFrame().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->MainFrame()));
    Open(File("page.txt", "line 1\n"));
    QStatusBar* bar = app->MainFrame().statusBar();
    EXPECT_EQ(bar->currentMessage().toStdString(), "Ready");
    app->Router().Execute(ID_FILE_PRINT_PREVIEW);
    auto* preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->Pages().pageCount() == 1; }));
    EXPECT_EQ(bar->currentMessage().toStdString(), "Page 1");
    app->Router().UpdateAll();
    const char* const panes[] = {"Line 1", "", "7 B, 1 line, Wrap"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(app->MainFrame().IndicatorPane(i)->text().toStdString(), panes[i]);

    // The prompt of the Close button while the mouse is on it, then the page.
    auto* close = qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_CLOSE));
    QStatusTipEvent over(close->statusTip());
    QApplication::sendEvent(close, &over);
    EXPECT_EQ(bar->currentMessage().toStdString(), "Close print preview mode");
    QStatusTipEvent off{QString()};
    QApplication::sendEvent(close, &off);
    EXPECT_EQ(bar->currentMessage().toStdString(), "Page 1");
    // Two pages side by side: page 1 stands alone.
    QTest::mouseClick(qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_NUMPAGE)), Qt::LeftButton);
    EXPECT_EQ(bar->currentMessage().toStdString(), "Page 1");

    QTest::keyClick(&preview->Pages(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->MainFrame().Preview() == nullptr; }));
    EXPECT_EQ(bar->currentMessage().toStdString(), "Ready");
}

// The preview names the page on view, or the pair of pages side by side,
// and says so each time its buttons move it.
TEST(PrintPreview, NamesThePagesOnView)
{
    CPrintPreview preview(std::make_unique<QPrinter>(), [](QPrinter& printer) {
        QPainter painter(&printer);
        for (int page = 1; page < 3; ++page)
            printer.newPage();
    });
    preview.resize(600, 400);
    preview.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.Pages().pageCount() == 3; }));
    EXPECT_EQ(preview.PageText().toStdString(), "Page 1");
    QSignalSpy shown(&preview, &CPrintPreview::PagesShown);
    const std::pair<int, const char*> presses[] = {
        {ID_PREVIEW_NEXT, "Page 2"},       {ID_PREVIEW_NEXT, "Page 3"},    {ID_PREVIEW_NEXT, "Page 3"},
        {ID_PREVIEW_NUMPAGE, "Pages 2-3"}, {ID_PREVIEW_PREV, "Pages 2-3"}, {ID_PREVIEW_PREV, "Page 1"},
        {ID_PREVIEW_NEXT, "Pages 2-3"},    {ID_PREVIEW_NUMPAGE, "Page 3"}, {ID_PREVIEW_PREV, "Page 2"}};
    for (const auto& [id, text] : presses) {
        const auto before = shown.count();
        QTest::mouseClick(qobject_cast<QPushButton*>(preview.Control(id)), Qt::LeftButton);
        EXPECT_EQ(preview.PageText().toStdString(), text) << id;
        EXPECT_GT(shown.count(), before) << id;
    }
}

// What the main window shows around its document windows: the caption, the
// maximized window's system icon and buttons in the menu bar, the active
// window, the pane with the focus.
std::string FrameState(CKeloApp& app)
{
    CMainFrame& frame = app.MainFrame();
    const auto corner = [&frame](Qt::Corner c) -> std::string {
        QWidget* widget = frame.menuBar()->cornerWidget(c);
        if (!widget)
            return "none";
        std::ostringstream out;
        out << widget << (widget->isVisible() ? " shown" : " hidden");
        return out.str();
    };
    std::ostringstream out;
    QWidget* focus = QApplication::focusWidget();
    out << "caption '" << frame.windowTitle().toStdString() << "', icon " << corner(Qt::TopLeftCorner) << ", buttons "
        << corner(Qt::TopRightCorner) << ", active window "
        << (frame.MdiArea().activeSubWindow() ? frame.MdiArea().activeSubWindow()->windowTitle().toStdString() : "none")
        << ", active view " << app.ActiveView() << ", focus " << focus
        << (focus ? std::string(" ") + focus->metaObject()->className() : std::string());
    return out.str();
}

// Leaving the preview, by Escape or by its Close button, puts back what the
// main window showed before it: with one maximized window, with the first of
// two maximized ones active, with the first of two plain windows active, and
// with the focus in the second pane of a split window.
TEST_F(ShellTest, LeavingThePreviewPutsBackTheWindowsAsTheyWere)
{
    enum class Arrangement { OneMaximized, FirstOfTwoMaximized, FirstOfTwoPlain, SecondPaneOfSplit };
    const struct {
        Arrangement arrangement;
        bool byEscape;
    } cases[] = {{Arrangement::OneMaximized, true},
                 {Arrangement::OneMaximized, false},
                 {Arrangement::FirstOfTwoMaximized, true},
                 {Arrangement::FirstOfTwoPlain, false},
                 {Arrangement::SecondPaneOfSplit, true}};
    app->MainFrame().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->MainFrame()));
    for (const auto& c : cases) {
        const auto trace = ::testing::Message() << "arrangement " << static_cast<int>(c.arrangement)
                                                << (c.byEscape ? ", Escape" : ", Close");
        SCOPED_TRACE(trace);
        QMdiArea& mdi = app->MainFrame().MdiArea();
        Open(File("lines.txt", "line 1\nline 2\n"));
        if (c.arrangement == Arrangement::FirstOfTwoMaximized || c.arrangement == Arrangement::FirstOfTwoPlain)
            Open(File("other.txt", "other\n"));
        for (QMdiSubWindow* window : mdi.subWindowList()) {
            if (c.arrangement == Arrangement::FirstOfTwoPlain)
                window->showNormal();
            else
                window->showMaximized();
        }
        mdi.setActiveSubWindow(mdi.subWindowList().front());
        if (c.arrangement == Arrangement::SecondPaneOfSplit) {
            app->Router().Execute(ID_WINDOW_SPLIT);
            app->MainFrame().ActiveChild()->Splitter().Panes()[1]->setFocus();
        } else {
            app->ActiveView()->setFocus();
        }
        CKeloView* view = app->ActiveView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }));
        const std::string before = FrameState(*app);

        app->Router().Execute(ID_FILE_PRINT_PREVIEW);
        auto* preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isVisible(); }));
        // The window that started the preview stays the active one meanwhile.
        EXPECT_EQ(app->ActiveView(), view);
        if (c.byEscape)
            QTest::keyClick(&preview->Pages(), Qt::Key_Escape);
        else
            QTest::mouseClick(qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_CLOSE)), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->MainFrame().Preview() == nullptr; }));
        EXPECT_EQ(FrameState(*app), before);
        if (c.arrangement == Arrangement::OneMaximized) {
            EXPECT_EQ(app->MainFrame().windowTitle().toStdString(), "Kelo - [lines.txt]");
        }

        std::vector<QPointer<QMdiSubWindow>> windows;
        for (QMdiSubWindow* window : mdi.subWindowList())
            windows.emplace_back(window)->close();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.isNull(); }); }));
    }
}

// Qt's messages are kept, not written, while a holder lives; released, they
// come out as Qt would have written them, once; after it, Qt writes them again.
TEST(HeldQtMessages, KeepsQtsMessagesUntilReleased)
{
    std::ostringstream released;
    {
        HeldQtMessages held;
        qWarning("first %d", 1);
        qInfo("second");
        held.Release(released);
        EXPECT_EQ(released.str(), "first 1\nsecond\n");
        qWarning("third");
        std::ostringstream again;
        held.Release(again);
        EXPECT_EQ(again.str(), "third\n");
    }
    bool handled = false;
    static bool* s_handled = nullptr;
    s_handled = &handled;
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { *s_handled = true; });
    {
        HeldQtMessages held;
        qWarning("kept");
        EXPECT_FALSE(handled);
    }
    qWarning("after");
    EXPECT_TRUE(handled);
    qInstallMessageHandler(before);
}

} // namespace

// The data inspector's dock in the main window: its switch, the window it
// follows, its keys and the print preview.

#include "ShellTest.h"
#include "print/PrintPreview.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/DataInspectorPane.h"
#include "view/KeloView.h"
#include "view/PaneColours.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace cmd;

// The value the dock shows in the named row, once it shows what is asked.
bool AwaitValue(const CDataInspectorPane& pane, const QString& name, const QString& text)
{
    return AwaitCondition([&] {
        const auto found = pane.Table().findItems(name, Qt::MatchExactly);
        return !found.isEmpty() && pane.Table().item(found.front()->row(), 1)->text() == text;
    });
}

TEST_F(ShellTest, TheInspectorDockIsASwitchThatFollowsTheActiveWindow)
{
    CMainFrame& frame = app->MainFrame();
    frame.show();
    QDockWidget* dock = frame.InspectorDock();
    CDataInspectorPane& pane = frame.Inspector();
    app->Router().UpdateAll();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_TRUE(State(ID_VIEW_DATA_INSPECTOR).enabled);
    EXPECT_FALSE(Action(ID_VIEW_DATA_INSPECTOR)->isChecked());
    EXPECT_EQ(frame.dockWidgetArea(dock), Qt::RightDockWidgetArea);

    ASSERT_NE(Open(File("first", "AB")), nullptr);
    QMdiSubWindow* first = frame.MdiArea().currentSubWindow();
    ASSERT_NE(Open(File("second", "\xff\xfe")), nullptr);
    app->Router().Execute(ID_VIEW_DATA_INSPECTOR);
    app->Router().UpdateAll();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(Action(ID_VIEW_DATA_INSPECTOR)->isChecked());
    EXPECT_TRUE(AwaitValue(pane, "Int16 BE", "-2"));

    frame.MdiArea().setActiveSubWindow(first);
    EXPECT_TRUE(AwaitValue(pane, "Int16 BE", "16706"));

    // Ctrl+C in the table copies the row, not the view's selection.
    CKeloView* view = app->ActiveView();
    view->Display().m_nSelAnchor = 0;
    view->Display().m_nSelEnd = 1;
    EXPECT_TRUE(AwaitValue(pane, "UInt8", "65"));
    QTableWidget& table = pane.Table();
    table.setFocus();
    ASSERT_TRUE(AwaitCondition([&] { return table.hasFocus(); }));
    table.selectRow(table.findItems("UInt8", Qt::MatchExactly).front()->row());
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "65");
    // In the view the key copies the view's bytes as before.
    view->setFocus();
    ASSERT_TRUE(AwaitCondition([&] { return view->hasFocus(); }));
    app->Router().UpdateAll(); // Copy is enabled with the selection
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/plain"), "AB");

    // The print preview takes the dock's place too, and gives it back.
    app->Router().Execute(ID_FILE_PRINT_PREVIEW);
    auto* preview = qobject_cast<CPrintPreview*>(frame.Preview());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(dock->isHidden());
    QTest::mouseClick(qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_CLOSE)), Qt::LeftButton);
    EXPECT_EQ(frame.Preview(), nullptr);
    EXPECT_TRUE(dock->isVisible());

    // The menu's switch turns it off and on, the focus staying in the view;
    // so does its own close button, and the check mark goes with it.
    app->Router().Execute(ID_VIEW_DATA_INSPECTOR);
    EXPECT_TRUE(dock->isHidden());
    app->Router().Execute(ID_VIEW_DATA_INSPECTOR);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(AwaitCondition([&] { return view->hasFocus(); }));
    dock->close();
    app->Router().UpdateAll();
    EXPECT_FALSE(Action(ID_VIEW_DATA_INSPECTOR)->isChecked());
}

// Ctrl+I shows the dock, leaving the focus in the view; pressed again it takes
// the focus into the table on a row, so that its value copies from the
// keyboard; Escape there gives the focus back; Ctrl+I in the table hides it.
TEST_F(ShellTest, TheInspectorsKeyShowsItMovesIntoItAndHidesIt)
{
    CMainFrame& frame = app->MainFrame();
    frame.show();
    QDockWidget* dock = frame.InspectorDock();
    QTableWidget& table = frame.Inspector().Table();
    // The first two rows differ, Int8 and UInt8: which one copies says which
    // row the keys moved to.
    ASSERT_NE(Open(File("bytes", "\xff\x41")), nullptr);
    CKeloView* view = app->ActiveView();
    view->setFocus();
    ASSERT_TRUE(AwaitCondition([&] { return view->hasFocus(); }));
    const struct {
        const char* what;
        QWidget* at;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool shown;
        QWidget* focus;
    } steps[] = {
        {"Ctrl+I shows it", view, Qt::Key_I, Qt::ControlModifier, true, view},
        {"Ctrl+I moves into it", view, Qt::Key_I, Qt::ControlModifier, true, &table},
        {"Escape goes back", &table, Qt::Key_Escape, Qt::NoModifier, true, view},
        {"Ctrl+I moves into it again", view, Qt::Key_I, Qt::ControlModifier, true, &table},
        {"Ctrl+I in it hides it", &table, Qt::Key_I, Qt::ControlModifier, false, view},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QTest::keyClick(step.at, step.key, step.modifiers);
        EXPECT_EQ(dock->isVisible(), step.shown);
        EXPECT_TRUE(AwaitCondition([&] { return step.focus->hasFocus(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        app->Router().UpdateAll();
        EXPECT_EQ(Action(ID_VIEW_DATA_INSPECTOR)->isChecked(), step.shown);
    }

    // Into the table on its first row; the arrows move in the table, not in
    // the view that the window gives them to elsewhere; Ctrl+C copies the row.
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(AwaitCondition([&] { return table.hasFocus(); }));
    ASSERT_TRUE(AwaitValue(frame.Inspector(), "UInt8", "255"));
    ASSERT_EQ(table.item(0, 0)->text(), "Int8");
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "-1");
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "255");
    QTest::keyClick(&table, Qt::Key_Up);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "-1");
}

// The dock takes a view's dark colours the moment the view does, and the
// light ones again.
TEST_F(ShellTest, TheInspectorTakesTheActiveViewsColoursAtOnce)
{
    CMainFrame& frame = app->MainFrame();
    frame.show();
    ASSERT_NE(Open(File("bytes", "AB")), nullptr);
    app->Router().Execute(ID_VIEW_DATA_INSPECTOR);
    CDataInspectorPane& pane = frame.Inspector();
    for (const bool dark : {true, false}) {
        app->Router().Execute(ID_VIEW_DARK);
        EXPECT_EQ(pane.Dark(), dark);
        EXPECT_EQ(pane.palette().color(QPalette::Base), PaneColours::Palette(dark).color(QPalette::Base));
    }
}

} // namespace

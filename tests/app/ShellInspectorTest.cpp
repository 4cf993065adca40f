// The data inspector's dock in the main window: its switch, the window it
// follows, its keys and the print preview.

#include "ShellTest.h"
#include "print/PrintPreview.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/DataInspectorPane.h"
#include "view/KeloView.h"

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

    // Ctrl+I turns it off; so does its own close button, and the check mark
    // goes with it.
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(dock->isHidden());
    QTest::keyClick(view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(dock->isVisible());
    dock->close();
    app->Router().UpdateAll();
    EXPECT_FALSE(Action(ID_VIEW_DATA_INSPECTOR)->isChecked());
}

} // namespace

#include "app/ArgumentText.h"
#include "app/ChildFrame.h"
#include "app/CommandLine.h"
#include "app/DisplayProbe.h"
#include "app/HeldQtMessages.h"
#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "app/OpenDialog.h"
#include "app/PortablePath.h"
#include "app/PrivateFolder.h"
#include "app/RecentFileList.h"
#include "app/SettingsFile.h"
#include "app/SplitBox.h"
#include "app/SplitterWindow.h"
#include "app/ToolBarIcons.h"
#include "app/UnixSocket.h"
#include "doc/KeloDoc.h"
#include "platform/CommandTable.h"
#include "platform/EscapedText.h"
#include "platform/qt/CommandRouter.h"
#include "platform/qt/DisplayPath.h"
#include "platform/qt/FontFactory.h"
#include "print/PrintPreview.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "support/EventWaits.h"
#include "support/QtTestMain.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QGlyphRun>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

using namespace cmd;

// What a menu shows: "Text=id" per item, "-" per separator.
std::vector<std::string> Describe(QMenu* menu)
{
    std::vector<std::string> out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            out.push_back("-");
        else if (action->isVisible())
            out.push_back(action->text().toStdString() + "=" + std::to_string(action->data().toInt()));
    }
    return out;
}

// Drags a splitter bar by the distance and lets it go. The splitter judges
// the panes in a zero timer it arms when the bar is let go: that has run.
void DragBar(QSplitterHandle* handle, QPoint by)
{
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, from + by);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
    EXPECT_TRUE(AwaitQueuedWork());
}

// Answers the program's warning boxes as they come up: keeps the whole text of
// each, notes how many were up at once at most, and runs a step of the test
// while each is up before it presses the box's button. A box that opens while
// that step runs is answered at once.
class WarningBoxes final : public QObject {
public:
    WarningBoxes() { Poll(); }
    // Lets events run until n boxes have been answered; false when they never came.
    bool WaitFor(size_t n)
    {
        return AwaitCondition([&] { return texts.size() >= n; });
    }

    std::function<void()> whileUp;
    std::vector<std::string> texts;
    std::vector<Qt::TextFormat> formats;
    int deepest = 0;

private:
    // Each look arms the next one first: a timer does not fire again while
    // its own slot runs, and the step of the test may run events for long.
    void Poll()
    {
        QTimer::singleShot(5, this, [this] { Poll(); });
        int up = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            up += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
        deepest = std::max(deepest, up);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_answering)
            return;
        texts.push_back((box->text() + "\n" + box->informativeText() + "\n" + box->detailedText()).toStdString());
        formats.push_back(box->textFormat());
        QMessageBox* outer = m_answering;
        m_answering = box;
        if (whileUp && !outer)
            whileUp();
        box->accept();
        m_answering = outer;
    }

    QMessageBox* m_answering = nullptr;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with no recent files.
        QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Kelo"));
        settings.clear();
        settings.sync();
        app = std::make_unique<CKeloApp>();
        app->SetFeedback(&feedback);
        ASSERT_TRUE(app->InitInstance({}));
    }
    void TearDown() override { app.reset(); }

    QAction* Action(int id) { return app->Router().Action(id); }
    CCommandUI State(int id) { return app->Router().Query(id); }
    std::string File(const std::string& name, const std::string& bytes = "some text\n")
    {
        return dir.Write(name, bytes);
    }
    CKeloDoc* Open(const std::string& path) { return app->OpenDocumentFile(QString::fromStdString(path)); }
    int Windows() { return static_cast<int>(app->MainFrame().MdiArea().subWindowList().size()); }

    TempDir dir;
    CRecordingFeedback feedback;
    std::unique_ptr<CKeloApp> app;
};

TEST_F(ShellTest, MenusFollowTheTables)
{
    const auto& main = app->MainFrame().MenuOf(false);
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(main[0]->title(), "&File");
    EXPECT_EQ(Describe(main[0]), (std::vector<std::string>{"&Open...\tCtrl+O=57601", "-", "P&rint Setup...=57606", "-",
                                                           "Recent File=57616", "-", "E&xit=57665"}));
    EXPECT_EQ(Describe(main[1]), (std::vector<std::string>{"&Toolbar=59392", "&Status Bar=59393"}));
    EXPECT_EQ(Describe(main[2]), (std::vector<std::string>{"&About Kelo...=57664"}));

    const auto& doc = app->MainFrame().MenuOf(true);
    ASSERT_EQ(doc.size(), 5u);
    const std::vector<std::string> titles = {"&File", "&Edit", "&View", "&Window", "&Help"};
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(doc[i]->title().toStdString(), titles[i]);
    EXPECT_EQ(Describe(doc[0]),
              (std::vector<std::string>{"&Open...\tCtrl+O=57601", "&Close=57602", "Refresh\tF5=32785", "-",
                                        "&Print...\tCtrl+P=57607", "Print Pre&view=57609", "P&rint Setup...=57606", "-",
                                        "Recent File=57616", "-", "E&xit=57665"}));
    EXPECT_EQ(Describe(doc[1]),
              (std::vector<std::string>{"&Copy\tCtrl+C=57634", "-", "Toggle bookmark\tCtrl+F2=32796",
                                        "Next bookmark\tF2=32797", "Previous bookmark\tShift+F2=32799",
                                        "Clear bookmarks\tCtrl+Shift+F2=32798", "-", "&Goto...\tCtrl+G=32781",
                                        "&Find...\tCtrl+F=57636", "-", "Find next\tF3=1004",
                                        "Find previous\tShift+F3=1005", "Find next marked\tCtrl+F3=32800"}));
    EXPECT_EQ(Describe(doc[2]),
              (std::vector<std::string>{"&Raw\tCtrl+R=32771", "&Hex\tCtrl+H=32772", "Te&xt\tCtrl+X=32773",
                                        "&Wrap\tCtrl+W=32774", "-", "&Bigger font\tCtrl++=32790",
                                        "S&maller font\tCtrl+-=32791", "&Hide Nulls=32820", "&UTF-8 Text\tCtrl+U=32821",
                                        "Screen &font...=32793", "&Printer font...=32794", "-", "&Toolbar=59392",
                                        "&Status Bar=59393", "-", "Properties\tAlt+Enter=32795"}));
    EXPECT_EQ(Describe(doc[3]), (std::vector<std::string>{"&New Window=57648", "&Cascade=57650", "&Tile=57651",
                                                          "&Arrange Icons=57649", "S&plit=57653"}));
    EXPECT_EQ(Describe(doc[4]), (std::vector<std::string>{"&About Kelo...=57664"}));
}

TEST_F(ShellTest, PromptsAndTips)
{
    EXPECT_EQ(Action(ID_VIEW_WRAP)->statusTip(), "View in Text Wrap mode");
    EXPECT_EQ(Action(ID_VIEW_WRAP)->toolTip(), "Text Wrap");
    EXPECT_EQ(Action(ID_VIEW_HIDE_NULLS)->statusTip(), "Hide binary nulls by turning them into spaces");
    EXPECT_EQ(Action(ID_FILE_OPEN)->toolTip(), "Open");
    EXPECT_TRUE(Action(ID_VIEW_PROPERTIES)->statusTip().isEmpty());
    // The Hide Nulls button shows no tool tip at all.
    QWidget* button = app->MainFrame().ToolBar()->widgetForAction(Action(ID_VIEW_HIDE_NULLS));
    QWidget* open = app->MainFrame().ToolBar()->widgetForAction(Action(ID_FILE_OPEN));
    app->MainFrame().show();
    QToolTip::hideText();
    QHelpEvent noTip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &noTip);
    EXPECT_FALSE(QToolTip::isVisible());
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), open->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(open, &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Open");
    QToolTip::hideText();
}

TEST_F(ShellTest, ToolBarOrder)
{
    std::vector<int> ids;
    for (QAction* action : app->MainFrame().ToolBar()->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{57601, 57607, 0,     32785, 57634, 0,     32771, 32772, 32773, 32774, 0,
                                     32790, 32791, 32820, 0,     32781, 57636, 1005,  1004,  0,     57664}));
    for (QAction* action : app->MainFrame().ToolBar()->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
        }
    }
}

TEST_F(ShellTest, AcceleratorTableMapsEveryKeyToItsCommand)
{
    std::map<QKeySequence, int> bound;
    for (const auto& [id, action] : app->Router().Actions())
        for (const QKeySequence& key : action->shortcuts()) {
            EXPECT_EQ(bound.count(key), 0u) << key.toString().toStdString() << " bound twice";
            bound[key] = id;
        }
    const std::vector<std::pair<QKeySequence, int>> expected = {
        {QKeySequence("Ctrl+C"), ID_EDIT_COPY},
        {QKeySequence("Ctrl+F"), ID_EDIT_FIND},
        {QKeySequence("Ctrl+G"), ID_EDIT_GOTO},
        {QKeySequence("Ctrl+H"), ID_VIEW_HEX},
        {QKeySequence("Ctrl+N"), ID_FILE_NEW},
        {QKeySequence("Ctrl+O"), ID_FILE_OPEN},
        {QKeySequence("Ctrl+P"), ID_FILE_PRINT},
        {QKeySequence("Ctrl+R"), ID_VIEW_RAW},
        {QKeySequence("Ctrl+S"), ID_FILE_SAVE},
        {QKeySequence("Ctrl+V"), ID_EDIT_PASTE},
        {QKeySequence("Alt+Backspace"), ID_EDIT_UNDO},
        {QKeySequence("Shift+Del"), ID_EDIT_CUT},
        {QKeySequence("Down"), ID_SCROLL_LINE_DOWN},
        {QKeySequence("Ctrl+Down"), ID_SCROLL_LINE_DOWN},
        {QKeySequence("End"), ID_SCROLL_RIGHT_EDGE},
        {QKeySequence("Ctrl+End"), ID_SCROLL_BOTTOM},
        {QKeySequence("F2"), ID_EDIT_NEXT_BOOKMARK},
        {QKeySequence("Ctrl+F2"), ID_EDIT_TOGGLE_BOOKMARK},
        {QKeySequence("Shift+F2"), ID_EDIT_PREV_BOOKMARK},
        {QKeySequence("Ctrl+Shift+F2"), ID_EDIT_CLEAR_BOOKMARKS},
        {QKeySequence("F3"), IDC_FIND_NEXT},
        {QKeySequence("Ctrl+F3"), ID_EDIT_FIND_NEXT_MARKED},
        {QKeySequence("Shift+F3"), IDC_FIND_PREVIOUS},
        {QKeySequence("F5"), ID_FILE_REFRESH},
        {QKeySequence("F6"), ID_NEXT_PANE},
        {QKeySequence("Shift+F6"), ID_PREV_PANE},
        {QKeySequence("Home"), ID_SCROLL_LEFT_EDGE},
        {QKeySequence("Ctrl+Home"), ID_SCROLL_TOP},
        {QKeySequence("Ctrl+Ins"), ID_EDIT_COPY},
        {QKeySequence("Shift+Ins"), ID_EDIT_PASTE},
        {QKeySequence("Left"), ID_SCROLL_LINE_LEFT},
        {QKeySequence("Ctrl+Left"), ID_SCROLL_PAGE_LEFT},
        {QKeySequence("PgDown"), ID_SCROLL_PAGE_DOWN},
        {QKeySequence("Ctrl+PgDown"), ID_SCROLL_PAGE_DOWN},
        {QKeySequence("PgUp"), ID_SCROLL_PAGE_UP},
        {QKeySequence("Ctrl+PgUp"), ID_SCROLL_PAGE_UP},
        {QKeySequence("Alt+Return"), ID_VIEW_PROPERTIES},
        {QKeySequence("Right"), ID_SCROLL_LINE_RIGHT},
        {QKeySequence("Ctrl+Right"), ID_SCROLL_PAGE_RIGHT},
        {QKeySequence("Up"), ID_SCROLL_LINE_UP},
        {QKeySequence("Ctrl+W"), ID_VIEW_WRAP},
        {QKeySequence("Ctrl+X"), ID_VIEW_TEXT},
        {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus), ID_VIEW_BIGGER_FONT},
        // Decided beyond the table: Ctrl+Up like Up, Smaller font on Ctrl+-, Bigger on Ctrl++ and Ctrl+=.
        {QKeySequence("Ctrl+Up"), ID_SCROLL_LINE_UP},
        {QKeySequence("Ctrl+-"), ID_VIEW_SMALLER_FONT},
        {QKeySequence("Ctrl++"), ID_VIEW_BIGGER_FONT},
        {QKeySequence("Ctrl+="), ID_VIEW_BIGGER_FONT},
        {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus), ID_VIEW_SMALLER_FONT},
        // Beyond the table too: UTF-8 text on Ctrl+U.
        {QKeySequence("Ctrl+U"), ID_VIEW_UTF8},
        {QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Enter), ID_VIEW_PROPERTIES},
    };
    for (const auto& [key, id] : expected) {
        ASSERT_EQ(bound.count(key), 1u) << key.toString().toStdString();
        EXPECT_EQ(bound[key], id) << key.toString().toStdString();
    }
    EXPECT_EQ(bound.size(), expected.size());
    EXPECT_EQ(bound.count(QKeySequence("Esc")), 0u); // Escape reaches the view
}

// The numbers behind the command names: the settings keep some of them (the
// display mode), and the menus, keys and targets' tables meet on them.
TEST(CommandIds, KeepTheirNumbers)
{
    const std::vector<std::pair<int, int>> ids = {
        {ID_SEPARATOR, 0},
        {IDC_FIND_NEXT, 1004},
        {IDC_FIND_PREVIOUS, 1005},
        {IDC_LANDSCAPE, 1016},
        {IDC_IN_COLOUR, 1017},
        {ID_VIEW_RAW, 32771},
        {ID_VIEW_HEX, 32772},
        {ID_VIEW_TEXT, 32773},
        {ID_VIEW_WRAP, 32774},
        {ID_EDIT_GOTO, 32781},
        {ID_FILE_REFRESH, 32785},
        {ID_VIEW_BIGGER_FONT, 32790},
        {ID_VIEW_SMALLER_FONT, 32791},
        {ID_VIEW_SCREEN_FONT, 32793},
        {ID_VIEW_PRINTER_FONT, 32794},
        {ID_VIEW_PROPERTIES, 32795},
        {ID_EDIT_TOGGLE_BOOKMARK, 32796},
        {ID_EDIT_NEXT_BOOKMARK, 32797},
        {ID_EDIT_CLEAR_BOOKMARKS, 32798},
        {ID_EDIT_PREV_BOOKMARK, 32799},
        {ID_EDIT_FIND_NEXT_MARKED, 32800},
        {ID_SCROLL_TOP, 32801},
        {ID_SCROLL_BOTTOM, 32802},
        {ID_SCROLL_LEFT_EDGE, 32803},
        {ID_SCROLL_RIGHT_EDGE, 32804},
        {ID_SCROLL_LINE_UP, 32805},
        {ID_SCROLL_LINE_DOWN, 32806},
        {ID_SCROLL_PAGE_UP, 32807},
        {ID_SCROLL_PAGE_DOWN, 32808},
        {ID_SCROLL_LINE_LEFT, 32809},
        {ID_SCROLL_LINE_RIGHT, 32810},
        {ID_SCROLL_PAGE_LEFT, 32811},
        {ID_SCROLL_PAGE_RIGHT, 32812},
        {ID_VIEW_HIDE_NULLS, 32820},
        {ID_VIEW_UTF8, 32821},
        {ID_FILE_NEW, 57600},
        {ID_FILE_OPEN, 57601},
        {ID_FILE_CLOSE, 57602},
        {ID_FILE_SAVE, 57603},
        {ID_FILE_PRINT_SETUP, 57606},
        {ID_FILE_PRINT, 57607},
        {ID_FILE_PRINT_DIRECT, 57608},
        {ID_FILE_PRINT_PREVIEW, 57609},
        {ID_FILE_MRU_FILE1, 57616},
        {ID_FILE_MRU_LAST, 57631},
        {ID_EDIT_COPY, 57634},
        {ID_EDIT_CUT, 57635},
        {ID_EDIT_FIND, 57636},
        {ID_EDIT_PASTE, 57637},
        {ID_EDIT_UNDO, 57643},
        {ID_WINDOW_NEW, 57648},
        {ID_WINDOW_ARRANGE, 57649},
        {ID_WINDOW_CASCADE, 57650},
        {ID_WINDOW_TILE_HORZ, 57651},
        {ID_WINDOW_SPLIT, 57653},
        {ID_APP_ABOUT, 57664},
        {ID_APP_EXIT, 57665},
        {ID_NEXT_PANE, 57680},
        {ID_PREV_PANE, 57681},
        {ID_PREVIEW_CLOSE, 58112},
        {ID_PREVIEW_NUMPAGE, 58113},
        {ID_PREVIEW_NEXT, 58114},
        {ID_PREVIEW_PREV, 58115},
        {ID_PREVIEW_PRINT, 58116},
        {ID_PREVIEW_ZOOMIN, 58117},
        {ID_PREVIEW_ZOOMOUT, 58118},
        {ID_VIEW_TOOLBAR, 59392},
        {ID_VIEW_STATUS_BAR, 59393},
        {ID_INDICATOR_PANE1, 59142},
        {ID_INDICATOR_PANE2, 59143},
        {ID_INDICATOR_PANE3, 59144},
        {AFX_IDS_APP_TITLE, 57344},
        {AFX_IDS_IDLEMESSAGE, 57345},
    };
    for (const auto& [id, number] : ids)
        EXPECT_EQ(id, number);
}

// Every key that the main window or any window inside it binds, from every
// action and shortcut object: a key of the table bound anywhere else as well
// is ambiguous and does nothing. Keys of one document window's own (its
// system menu's Ctrl+F4) may repeat in the next document window.
TEST_F(ShellTest, NoKeyOfTheTableIsBoundTwiceAnywhereInTheMainWindow)
{
    app->MainFrame().show();
    Open(File("one"));
    Open(File("two"));
    app->Router().Execute(ID_WINDOW_SPLIT);
    std::map<QKeySequence, int> table;
    for (const auto& [id, action] : app->Router().Actions())
        for (const QKeySequence& key : action->shortcuts())
            ++table[key];
    std::vector<QKeySequence> elsewhere;
    for (QAction* action : app->MainFrame().findChildren<QAction*>())
        if (action->parent() != &app->Router())
            for (const QKeySequence& key : action->shortcuts())
                elsewhere.push_back(key);
    for (QShortcut* shortcut : app->MainFrame().findChildren<QShortcut*>())
        elsewhere.push_back(shortcut->key());
    ASSERT_FALSE(elsewhere.empty()); // the system menus' keys are seen
    for (const QKeySequence& key : elsewhere)
        EXPECT_EQ(table.count(key), 0u) << key.toString().toStdString() << " is a key of the table too";
    for (const auto& [key, count] : table)
        EXPECT_EQ(count, 1) << key.toString().toStdString();

    // Ctrl+W is Wrap.
    app->Router().Execute(ID_VIEW_HEX);
    CKeloView* view = app->ActiveView();
    view->setFocus();
    // The key is a shortcut of the main window: it works once that is active
    // and the view has the keyboard.
    ASSERT_TRUE(AwaitCondition([&] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(view->Display().m_nMode, DisplayMode::Wrap);
    EXPECT_EQ(Windows(), 2);
}

TEST_F(ShellTest, CheckableMenuItemsShowACheckMarkNotTheirIcon)
{
    for (int id : {ID_VIEW_RAW, ID_VIEW_HEX, ID_VIEW_TEXT, ID_VIEW_WRAP, ID_VIEW_HIDE_NULLS}) {
        EXPECT_FALSE(Action(id)->icon().isNull()) << id; // the tool bar shows it
        EXPECT_FALSE(Action(id)->isIconVisibleInMenu()) << id;
    }
    EXPECT_TRUE(Action(ID_FILE_OPEN)->isIconVisibleInMenu());
}

TEST_F(ShellTest, EnablingAndCheckMarksWithAndWithoutAWindow)
{
    for (int id : {ID_FILE_OPEN, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        EXPECT_TRUE(State(id).enabled) << id;
    for (int id : {ID_VIEW_RAW, ID_FILE_REFRESH, ID_VIEW_HIDE_NULLS, ID_WINDOW_SPLIT, ID_WINDOW_NEW, ID_FILE_CLOSE,
                   ID_FILE_SAVE, ID_EDIT_PASTE, ID_FILE_MRU_FILE1 + 9})
        EXPECT_FALSE(State(id).enabled) << id;
    EXPECT_TRUE(State(ID_VIEW_TOOLBAR).checked);

    ASSERT_NE(Open(File("bin", std::string("\0\1\2", 3))), nullptr);
    app->Router().UpdateAll();
    EXPECT_TRUE(State(ID_VIEW_HEX).checked);
    EXPECT_FALSE(State(ID_VIEW_RAW).checked);
    EXPECT_TRUE(Action(ID_VIEW_HEX)->isChecked());
    for (int id : {ID_VIEW_RAW, ID_FILE_REFRESH, ID_VIEW_HIDE_NULLS, ID_WINDOW_SPLIT, ID_WINDOW_NEW, ID_FILE_CLOSE,
                   ID_VIEW_BIGGER_FONT, ID_SCROLL_LINE_DOWN, ID_NEXT_PANE})
        EXPECT_TRUE(State(id).enabled) << id;
    EXPECT_FALSE(State(ID_FILE_SAVE).enabled);

    app->Router().Execute(ID_VIEW_TEXT);
    EXPECT_TRUE(State(ID_VIEW_TEXT).checked);
    EXPECT_FALSE(State(ID_VIEW_HEX).checked);
    EXPECT_FALSE(State(ID_VIEW_HIDE_NULLS).checked);
    app->Router().Execute(ID_VIEW_HIDE_NULLS);
    EXPECT_TRUE(State(ID_VIEW_HIDE_NULLS).checked);
    app->Router().Execute(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(State(ID_VIEW_TOOLBAR).checked);
}

TEST_F(ShellTest, NewAndSaveDoNothing)
{
    const std::string path = File("keep", "unchanged");
    ASSERT_NE(Open(path), nullptr);
    EXPECT_TRUE(app->Router().Execute(ID_FILE_NEW));
    EXPECT_FALSE(app->Router().Execute(ID_FILE_SAVE));
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(ReadFileBytes(path), "unchanged");
    EXPECT_TRUE(feedback.reports.empty());
}

TEST(CommandTable, RunsAndUpdatesByTheRowOfTheIdAndLeavesOtherIdsToTheNextTarget)
{
    struct Target {
        std::vector<int> ran;
        bool on = false;
    };
    using Table = CCommandTable<Target>;
    const auto note = [](Target& t, int id) { t.ran.push_back(id); };
    const Table table =
        Table{
            {1, note, Table::Enabled, false},
            {2, [](Target& t, int) { t.on = !t.on; },
             [](const Target& t, CCommandUI& ui) {
                 ui.enabled = true;
                 ui.checked = t.on;
             },
             true},
            {3, nullptr, Table::Disabled, false},
        }
            .With(std::vector<int>{10, 11}, note, Table::Enabled, false);

    Target target;
    for (const int id : {11, 1, 3, 4, 2})
        table.Run(target, id);
    EXPECT_EQ(target.ran, (std::vector<int>{11, 1}));
    const std::pair<int, bool> handled[] = {{1, true}, {2, true}, {3, false}, {4, false}, {10, true}};
    for (const auto& [id, runs] : handled)
        EXPECT_EQ(table.Runs(id), runs) << id;

    CCommandUI ui;
    ui.id = 2;
    ASSERT_TRUE(table.Update(target, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(ui.checked);
    ui = {3, true, false, ""};
    ASSERT_TRUE(table.Update(target, ui));
    EXPECT_FALSE(ui.enabled);
    ui = {4, false, false, ""};
    EXPECT_FALSE(table.Update(target, ui)); // the next target's to answer

    std::vector<int> ids;
    for (const CCommandFacts& facts : table.Facts()) {
        ids.push_back(facts.id);
        EXPECT_EQ(facts.checkable, facts.id == 2) << facts.id;
        EXPECT_EQ(facts.runs, facts.id != 3) << facts.id;
        EXPECT_TRUE(facts.updates) << facts.id;
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 10, 11}));
    EXPECT_TRUE(table.IsCheckable(2));
    EXPECT_FALSE(table.IsCheckable(1));
    EXPECT_FALSE(table.IsCheckable(4));
}

// Every command of the menus, the tool bar, the key table and the status bar
// has a row, in exactly one target's table: a command nobody's table names
// would only ever be greyed out, and of two rows the route would hide one.
TEST_F(ShellTest, EveryCommandOfTheResourceTablesHasOneRowInOneTargetsTable)
{
    const auto& tables = app->Router().CommandTables();
    const std::vector<const CCommandCatalog*> targets = {&CKeloView::kCommands, &CChildFrame::kCommands,
                                                         &CMainFrame::kCommands, &CKeloApp::kCommands};
    EXPECT_EQ(tables, targets); // the router makes actions from every target's table
    std::map<int, int> rows;
    for (const CCommandCatalog* table : tables) {
        std::map<int, int> own;
        for (const CCommandFacts& facts : table->Facts())
            ++own[facts.id], ++rows[facts.id];
        for (const auto& [id, count] : own)
            EXPECT_EQ(count, 1) << id << " has two rows in one table";
    }

    std::map<int, std::string> used; // each command and where the resources use it
    for (const auto& popups : {res::MainMenu(), res::DocumentMenu()})
        for (const auto& popup : popups)
            for (const auto& item : popup.items)
                if (item.id)
                    used.emplace(item.id, "menu " + std::string(popup.text));
    for (const int id : res::ToolBar())
        if (id)
            used.emplace(id, "tool bar");
    for (const auto& accelerator : res::Accelerators())
        used.emplace(accelerator.id, "key table");
    for (const int id : res::Indicators())
        if (id)
            used.emplace(id, "status bar");
    for (int i = 0; i < res::kRecentFiles; ++i)
        used.emplace(ID_FILE_MRU_FILE1 + i, "recent files");
    for (const auto& [id, where] : used)
        EXPECT_EQ(rows[id], 1) << id << " of the " << where;
}

// Every row that runs its command says when it may run, and exactly the on/off
// switches set their check marks: the state comes from the target, not from
// what the menu showed before.
TEST_F(ShellTest, EveryCommandThatRunsHasAnUpdateAndExactlyTheSwitchesSetACheckMark)
{
    const auto checkRows = [this](CCommandTarget* target, const CCommandCatalog& table) {
        ASSERT_NE(target, nullptr);
        for (const CCommandFacts& facts : table.Facts()) {
            EXPECT_EQ(target->HandlesCommand(facts.id), facts.runs) << facts.id;
            if (facts.runs || facts.checkable) {
                EXPECT_TRUE(facts.updates) << facts.id << " runs, or shows a check mark, with no update";
            }
            if (!facts.updates)
                continue;
            // The same update from opposite states must end in the same one.
            CCommandUI fromOff{facts.id, false, false, ""};
            CCommandUI fromOn{facts.id, true, true, ""};
            ASSERT_TRUE(target->OnUpdateCommand(fromOff)) << facts.id;
            ASSERT_TRUE(target->OnUpdateCommand(fromOn)) << facts.id;
            EXPECT_EQ(fromOff.enabled, fromOn.enabled) << facts.id << " leaves the enabled state as it was";
            // A switch's update sets the check mark; any other update leaves
            // it alone, or the command would be a switch without a check mark.
            if (facts.checkable) {
                EXPECT_EQ(fromOff.checked, fromOn.checked) << facts.id << " leaves the check mark as it was";
            } else {
                EXPECT_TRUE(!fromOff.checked && fromOn.checked) << facts.id << " sets a check mark it does not show";
            }
            EXPECT_EQ(Action(facts.id)->isCheckable(), facts.checkable) << facts.id;
        }
    };
    // Without a document window, and with one: updates may answer differently.
    checkRows(&app->MainFrame(), CMainFrame::kCommands);
    checkRows(app.get(), CKeloApp::kCommands);
    ASSERT_NE(Open(File("text")), nullptr);
    CChildFrame* child = app->MainFrame().ActiveChild();
    ASSERT_NE(child, nullptr);
    checkRows(child->ActiveView(), CKeloView::kCommands);
    checkRows(child, CChildFrame::kCommands);
    checkRows(&app->MainFrame(), CMainFrame::kCommands);
    checkRows(app.get(), CKeloApp::kCommands);
}

TEST_F(ShellTest, TheFirstWindowIsMaximizedAndLaterOnesFollowTheActiveOne)
{
    app->MainFrame().show();
    ASSERT_NE(Open(File("a")), nullptr);
    QMdiSubWindow* first = app->MainFrame().MdiArea().activeSubWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isMaximized());
    ASSERT_NE(Open(File("b")), nullptr);
    EXPECT_TRUE(app->MainFrame().MdiArea().activeSubWindow()->isMaximized());
    app->MainFrame().MdiArea().activeSubWindow()->showNormal();
    ASSERT_NE(Open(File("c")), nullptr);
    EXPECT_FALSE(app->MainFrame().MdiArea().activeSubWindow()->isMaximized());
}

// While another program is active, no document window is active, but the one
// that was last active still decides how new windows open and what the
// caption says.
TEST_F(ShellTest, TheLastActiveWindowCountsWhileKeloIsNotActive)
{
    app->MainFrame().show();
    ASSERT_NE(Open(File("a")), nullptr);
    QMdiArea& mdi = app->MainFrame().MdiArea();
    mdi.currentSubWindow()->showNormal();
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    ASSERT_EQ(mdi.activeSubWindow(), nullptr);
    app->MainFrame().UpdateTitles();
    EXPECT_EQ(app->MainFrame().windowTitle(), "Kelo - a");
    ASSERT_NE(Open(File("b")), nullptr);
    EXPECT_FALSE(mdi.currentSubWindow()->isMaximized());
    EXPECT_EQ(app->MainFrame().windowTitle(), "Kelo - b");
    EXPECT_EQ(&app->MainFrame().ActiveChild()->Group().Document().PathName(),
              &app->ActiveView()->Document().PathName());
}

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

TEST_F(ShellTest, SplitPanesAreSeparateViewsOfTheSameDocument)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + "\n";
    app->MainFrame().show();
    CKeloDoc* doc = Open(File("lines", text));
    ASSERT_NE(doc, nullptr);
    CChildFrame* child = app->MainFrame().ActiveChild();
    app->Router().Execute(ID_WINDOW_SPLIT);
    auto panes = child->Splitter().Panes();
    ASSERT_EQ(panes.size(), 4u);
    for (CKeloView* pane : panes) {
        EXPECT_EQ(&pane->Document(), doc);
        EXPECT_EQ(std::count(panes.begin(), panes.end(), pane), 1);
    }
    // A page is the rows of the pane's last paint: its first, at its size
    // after the split (no event has run since).
    PaintWatch painted(*panes[0]->viewport());
    ASSERT_TRUE(painted.AwaitPaint());
    panes[0]->setFocus();
    app->Router().Execute(ID_SCROLL_PAGE_DOWN);
    EXPECT_GT(panes[0]->Display().m_pos.nLine, 1);
    EXPECT_EQ(panes[1]->Display().m_pos.nLine, 1);

    // F6 and Shift+F6 go round the panes.
    app->Router().Execute(ID_NEXT_PANE);
    EXPECT_EQ(child->ActiveView(), panes[1]);
    app->Router().Execute(ID_PREV_PANE);
    app->Router().Execute(ID_PREV_PANE);
    EXPECT_EQ(child->ActiveView(), panes[3]);

    // A row dragged below 10 pixels is removed.
    auto* outer = child->Splitter().findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(outer, nullptr);
    DragBar(outer->handle(1), QPoint(0, outer->height()));
    EXPECT_EQ(child->Splitter().Rows(), 1);
    EXPECT_EQ(child->Splitter().Panes(), (std::vector<CKeloView*>{panes[0], panes[1]}));
}

// The pane dragged below 10 pixels is the one removed, on either side of the
// bar, and the pane left fills the window.
TEST_F(ShellTest, ThePaneDraggedAwayIsTheOneRemoved)
{
    app->MainFrame().show();
    Open(File("lines", std::string(3000, 'x')));
    CChildFrame* child = app->MainFrame().ActiveChild();
    CSplitterWindow& splitter = child->Splitter();
    app->Router().Execute(ID_WINDOW_SPLIT);
    const auto panes = splitter.Panes();
    ASSERT_EQ(panes.size(), 4u);
    auto* outer = splitter.findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    // The first row dragged up past the top: the second row stays.
    DragBar(outer->handle(1), QPoint(0, -outer->height()));
    EXPECT_EQ(splitter.Rows(), 1);
    EXPECT_EQ(splitter.Panes(), (std::vector<CKeloView*>{panes[2], panes[3]}));
    // The first column dragged left past the edge: the second column stays.
    auto* row = outer->findChild<QSplitter*>();
    ASSERT_NE(row, nullptr);
    DragBar(row->handle(1), QPoint(-row->width(), 0));
    EXPECT_EQ(splitter.Columns(), 1);
    ASSERT_EQ(splitter.Panes(), (std::vector<CKeloView*>{panes[3]}));
    EXPECT_GT(panes[3]->height(), splitter.height() / 2);
    EXPECT_GT(panes[3]->width(), splitter.width() / 2);
}

// The split boxes sit at the ends of the scroll bars while the window has one
// row or one column, and split the window where they are let go.
TEST_F(ShellTest, SplitBoxesSplitWhereTheyAreDraggedTo)
{
    app->MainFrame().show();
    Open(File("lines", std::string(3000, 'x')));
    CSplitterWindow& splitter = app->MainFrame().ActiveChild()->Splitter();
    // The window as it is shown: painted once, with its scroll bars set.
    PaintWatch painted(*splitter.Panes().front()->viewport());
    ASSERT_TRUE(painted.AwaitPaint());
    CSplitBox* rows = splitter.RowSplitBox();
    CSplitBox* columns = splitter.ColumnSplitBox();
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(columns, nullptr);
    CKeloView* pane = splitter.Panes().front();
    EXPECT_TRUE(pane->isAncestorOf(rows));
    EXPECT_TRUE(rows->isVisible());
    EXPECT_EQ(rows->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(columns->cursor().shape(), Qt::SplitHCursor);
    // Above the vertical scroll bar, left of the horizontal one.
    const QPoint rowBox = rows->mapTo(pane, QPoint(0, 0));
    const QPoint bar = pane->verticalScrollBar()->mapTo(pane, QPoint(0, 0));
    EXPECT_EQ(rowBox.x(), bar.x());
    EXPECT_LT(rowBox.y(), bar.y());
    EXPECT_LT(columns->mapTo(pane, QPoint(0, 0)).x(), pane->horizontalScrollBar()->mapTo(pane, QPoint(0, 0)).x());

    const QPoint start = rows->rect().center();
    const int target = splitter.height() / 3;
    const QPoint end = rows->mapFrom(&splitter, QPoint(0, target));
    const QPointer<CSplitBox> reporting(rows);
    QTest::mousePress(rows, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), end.y()), rows->mapToGlobal(QPointF(start.x(), end.y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(start.x(), end.y()));
    // The split is made as the box is let go; the box goes once its own
    // mouse handling is over.
    EXPECT_TRUE(AwaitCondition([&] { return reporting.isNull(); }));
    EXPECT_EQ(splitter.Rows(), 2);
    auto* outer = splitter.findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NEAR(outer->sizes()[0], target, 2);
    EXPECT_EQ(splitter.RowSplitBox(), nullptr);
    ASSERT_NE(splitter.ColumnSplitBox(), nullptr);
    // The column box moved to the bottom row.
    EXPECT_TRUE(splitter.Panes()[1]->isAncestorOf(splitter.ColumnSplitBox()));
}

TEST_F(ShellTest, NewWindowShowsTheSameDocumentAndNumbersTheCaptions)
{
    app->MainFrame().show();
    CKeloDoc* doc = Open(File("same.txt"));
    EXPECT_EQ(app->MainFrame().MdiArea().currentSubWindow()->windowTitle(), "same.txt"); // one window: no number
    app->Router().Execute(ID_WINDOW_NEW);
    ASSERT_EQ(Windows(), 2);
    EXPECT_EQ(&app->MainFrame().ActiveChild()->Group().Document(), doc);
    QStringList titles;
    for (QMdiSubWindow* w : app->MainFrame().MdiArea().subWindowList())
        titles.append(w->windowTitle());
    EXPECT_EQ(titles, (QStringList{"same.txt:1", "same.txt:2"}));
    app->MainFrame().MdiArea().activeSubWindow()->showNormal();
    EXPECT_EQ(app->MainFrame().windowTitle(), "Kelo - same.txt:2");
}

// Copy and Find next marked follow the selection; the bookmark commands
// follow the bookmarks of the active window only; the panes read 1, 2, 3.
TEST_F(ShellTest, SelectionAndBookmarkCommandsFollowTheActiveWindow)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "row " + std::to_string(i) + "\n";
    app->MainFrame().show();
    Open(File("marks", text));
    CKeloView* first = app->ActiveView();
    // Scrolling steps through the rows of the first paint.
    PaintWatch firstPainted(*first->viewport());
    ASSERT_TRUE(firstPainted.AwaitPaint());
    for (int id : {ID_EDIT_COPY, ID_EDIT_FIND_NEXT_MARKED, ID_EDIT_NEXT_BOOKMARK, ID_EDIT_PREV_BOOKMARK,
                   ID_EDIT_CLEAR_BOOKMARKS})
        EXPECT_FALSE(State(id).enabled) << id;
    EXPECT_TRUE(State(ID_EDIT_TOGGLE_BOOKMARK).enabled);

    first->Display().m_nSelAnchor = first->Display().m_nSelEnd = 3;
    EXPECT_TRUE(State(ID_EDIT_COPY).enabled);
    EXPECT_TRUE(State(ID_EDIT_FIND_NEXT_MARKED).enabled);

    app->Router().Execute(ID_SCROLL_PAGE_DOWN);
    // A bookmark marks the top row painted: the page down's.
    ASSERT_TRUE(firstPainted.AwaitPaint());
    const std::int32_t marked = first->Display().m_pLayout->m_nTopOffset;
    EXPECT_GT(marked, 0);
    app->Router().Execute(ID_EDIT_TOGGLE_BOOKMARK);
    EXPECT_EQ(first->Display().m_bookmarks, (BookmarkSet{marked}));
    for (int id : {ID_EDIT_NEXT_BOOKMARK, ID_EDIT_PREV_BOOKMARK, ID_EDIT_CLEAR_BOOKMARKS})
        EXPECT_TRUE(State(id).enabled) << id;
    app->Router().Execute(ID_SCROLL_TOP);
    app->Router().Execute(ID_EDIT_NEXT_BOOKMARK);
    EXPECT_EQ(first->Display().m_pos.nOffset, marked);

    // A second window on the file has bookmarks of its own.
    app->Router().Execute(ID_WINDOW_NEW);
    CKeloView* second = app->ActiveView();
    ASSERT_NE(second, first);
    PaintWatch secondPainted(*second->viewport());
    ASSERT_TRUE(secondPainted.AwaitPaint());
    EXPECT_FALSE(State(ID_EDIT_NEXT_BOOKMARK).enabled);
    EXPECT_FALSE(State(ID_EDIT_COPY).enabled);
    app->Router().Execute(ID_EDIT_TOGGLE_BOOKMARK);
    EXPECT_EQ(second->Display().m_bookmarks, (BookmarkSet{0}));
    EXPECT_EQ(first->Display().m_bookmarks, (BookmarkSet{marked}));
    app->Router().Execute(ID_EDIT_CLEAR_BOOKMARKS);
    EXPECT_FALSE(second->Display().HasBookmarks());
    EXPECT_TRUE(first->Display().HasBookmarks());

    app->Router().UpdateAll();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(app->MainFrame().IndicatorPane(i)->text(), QString::number(i + 1));
        EXPECT_GE(app->MainFrame().IndicatorPane(i)->minimumWidth(),
                  app->MainFrame().IndicatorPane(i)->fontMetrics().horizontalAdvance(QStringLiteral("999")));
    }
}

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
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(app->MainFrame().IndicatorPane(i)->text().toStdString(), std::to_string(i + 1));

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

TEST(DisplayPath, ShowsEveryByteThatIsNotUtf8AsAnEscape)
{
    const std::pair<std::string, QString> cases[] = {
        {"plain.txt", "plain.txt"},
        {"caf\xc3\xa9.txt", QString::fromUtf8("caf\xc3\xa9.txt")},
        {"caf\xe9.txt", "caf\\xe9.txt"},
        {"\xc3", "\\xc3"},                   // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},          // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"}, // a surrogate
        {"\xf0\x9f\x98\x80!", QString::fromUtf8("\xf0\x9f\x98\x80!")},
        {"\xff", "\\xff"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(DisplayPath(bytes), shown) << bytes;
}

// A character that would act on the terminal, the caption or the line it is
// shown in shows as the escapes of its bytes instead.
TEST(DisplayPath, ShowsEveryControlCharacterAsAnEscape)
{
    const std::pair<std::string, QString> cases[] = {
        {"x\x1b[31mred", "x\\x1b[31mred"},
        {"two\nlines", "two\\nlines"},
        {"tab\there\r", "tab\\there\\r"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\xc2\\x9b31m"},                                // C1 control
        {"\xc2\xa0nbsp", QString::fromUtf8("\xc2\xa0nbsp")}, // the first character after them shows
        {"line\xe2\x80\xa8sep", "line\\xe2\\x80\\xa8sep"},
        {"txt.\xe2\x80\xae"
         "exe",
         "txt.\\xe2\\x80\\xaeexe"}, // right-to-left override
        {"iso\xe2\x81\xa6late", "iso\\xe2\\x81\\xa6late"},
        {"\x1f\x20~", "\\x1f ~"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(DisplayPath(bytes), shown) << bytes;
}

// A name that is not UTF-8 opens, shows its bytes in the caption, and comes
// back from the recent-file list and from a drop.
TEST_F(ShellTest, ANameThatIsNotUtf8OpensAndIsShownWhole)
{
    app->MainFrame().show();
    const std::string path = File("caf\xe9.txt");
    ASSERT_NE(app->OpenDocumentPath(path), nullptr);
    EXPECT_EQ(app->MainFrame().MdiArea().currentSubWindow()->windowTitle(), "caf\\xe9.txt");
    EXPECT_EQ(app->RecentFiles().Entries().front(), path);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith("caf\\xe9.txt"));
    // Another file whose name decodes to the same text is another file.
    const std::string other = File("caf\xe8.txt");
    ASSERT_NE(app->OpenDocumentPath(other), nullptr);
    EXPECT_EQ(Windows(), 2);
    for (QMdiSubWindow* w : app->MainFrame().MdiArea().subWindowList())
        delete w;
    // Their documents are released, and the menus follow, in zero timers
    // armed as the windows went.
    ASSERT_TRUE(AwaitQueuedWork());
    app->Router().Execute(ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(Windows(), 1);
    EXPECT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), path);

    QMimeData mime;
    mime.setUrls({QUrl(QString::fromLatin1(("file://" + dir.PathOf("caf%E8.txt")).c_str()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app->MainFrame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app->MainFrame(), &drop);
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(app->MainFrame().ActiveChild()->Group().Document().PathName(), other);
    EXPECT_TRUE(feedback.reports.empty());
}

// A name with control characters opens, and its caption, the main window's
// title, the recent-file entry and the Window menu show them as escapes.
TEST_F(ShellTest, ControlCharactersInANameAreShownEscaped)
{
    app->MainFrame().show();
    const std::string path = File("x\x1b[31mred\nline");
    const QString shown = "x\\x1b[31mred\\nline";
    ASSERT_NE(app->OpenDocumentPath(path), nullptr);
    QMdiSubWindow* window = app->MainFrame().MdiArea().currentSubWindow();
    EXPECT_EQ(window->windowTitle(), shown);
    window->showNormal();
    app->MainFrame().UpdateTitles();
    EXPECT_EQ(app->MainFrame().windowTitle(), "Kelo - " + shown);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith(shown));
    for (const QString& text :
         {window->windowTitle(), app->MainFrame().windowTitle(), Action(ID_FILE_MRU_FILE1)->text()})
        for (QChar c : text)
            EXPECT_GE(c.unicode(), 0x20) << text.toStdString();
}

// Markup and ampersands in a name are characters: the recent-file entry does
// not turn them into a shortcut key, and the warning does not format them.
TEST_F(ShellTest, MarkupAndAmpersandsInANameAreShownAsTheyAre)
{
    app = std::make_unique<CKeloApp>(); // with its own message boxes
    ASSERT_TRUE(app->InitInstance({}));
    app->MainFrame().show();
    const std::string name = "Tom & <b>Jerry<b>";
    ASSERT_NE(app->OpenDocumentPath(File(name)), nullptr);
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE1)->text().endsWith("Tom && <b>Jerry<b>"))
        << Action(ID_FILE_MRU_FILE1)->text().toStdString();

    WarningBoxes boxes;
    EXPECT_EQ(app->OpenDocumentPath(File(name) + ".gone"), nullptr);
    ASSERT_TRUE(boxes.WaitFor(1));
    EXPECT_NE(boxes.texts[0].find(name + ".gone"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.formats[0], Qt::PlainText);
}

// Every argument comes back from the parser's text as the bytes it was, and
// no two arguments become the same text, whether they are UTF-8 or not.
TEST(ArgumentText, GivesBackTheBytesOfEveryArgument)
{
    std::vector<std::string> arguments = {
        "",
        "plain",
        "caf\xc3\xa9",
        "caf\xe9.txt",
        "caf\xe8.txt",
        "\xe6\x97\xa5\xe6\x9c\xac",
        "\xe6\x97",
        "\xff\xfe",
        "\xed\xb2\x80",
        "\xef\xbb\xbf"
        "bom",
        "\xc0\xaf",
        "\xf4\x90\x80\x80",
        "\xef\xbf\xbd",
        "--print-pdf=\xe9t\xe9.pdf",
    };
    std::mt19937 random(20);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(1 + random() % 12, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(1 + random() % 255);
        arguments.push_back(bytes);
    }
    std::map<QString, std::string> seen;
    for (const std::string& argument : arguments) {
        const QString text = ArgumentText(argument);
        EXPECT_EQ(ArgumentBytes(text), argument) << EscapedText(argument);
        const auto [it, fresh] = seen.emplace(text, argument);
        EXPECT_TRUE(fresh || it->second == argument)
            << EscapedText(argument) << " reads as " << EscapedText(it->second);
    }
    // Valid UTF-8 is the characters it encodes.
    EXPECT_EQ(ArgumentText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    // A part of an argument gives back the bytes of that part.
    const QString option = ArgumentText("--print-pdf=\xe9t\xe9.pdf");
    EXPECT_EQ(ArgumentBytes(option.mid(option.indexOf('=') + 1)), "\xe9t\xe9.pdf");
}

// Names on the command line are bytes: two that are not UTF-8 and would
// decode to the same text are two files, and each value keeps its bytes
// wherever it stands.
TEST_F(ShellTest, NamesOnTheCommandLineKeepTheirBytes)
{
    const std::string e9 = File("caf\xe9.txt", "bonjour\n");
    const std::string e8 = File("caf\xe8.txt", "hello\n");
    const CommandLine opening = CommandLine::Parse({"kelo", e9, "--new-instance", e8});
    ASSERT_EQ(opening.action, CommandLine::Action::Open);
    EXPECT_EQ(opening.files, (std::vector<std::string>{e9, e8}));
    CKeloApp started;
    started.SetFeedback(&feedback);
    ASSERT_TRUE(started.InitInstance(opening.files));
    const auto windows = started.MainFrame().MdiArea().subWindowList();
    ASSERT_EQ(windows.size(), 2);
    std::vector<std::string> shown;
    for (QMdiSubWindow* window : windows)
        shown.push_back(qobject_cast<CChildFrame*>(window->widget())->Group().Document().PathName());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{e8, e9}));
    EXPECT_TRUE(feedback.reports.empty());

    struct Case {
        std::vector<std::string> arguments;
        std::string file;
        std::string pdf;
    };
    const std::string out = dir.PathOf("caf\xe8.pdf");
    const Case cases[] = {
        {{"kelo", e9, "--print-pdf", "out.pdf"}, e9, "out.pdf"},
        {{"kelo", e9, "--print-pdf", dir.PathOf("caf\xe8.txt.pdf")}, e9, dir.PathOf("caf\xe8.txt.pdf")},
        {{"kelo", "--print-pdf", e8 + ".pdf", e9}, e9, e8 + ".pdf"},
        {{"kelo", "--print-pdf=" + out, e9}, e9, out},
        {{"kelo", e9, "--print-pdf=" + e8 + ".pdf"}, e9, e8 + ".pdf"},
    };
    for (const Case& c : cases) {
        const CommandLine printing = CommandLine::Parse(c.arguments);
        ASSERT_EQ(printing.action, CommandLine::Action::Print) << printing.error;
        EXPECT_EQ(printing.files, std::vector<std::string>{c.file}) << EscapedText(c.arguments[1]);
        EXPECT_EQ(printing.print.name, c.pdf) << EscapedText(c.arguments[1]);
    }
    // A value quoted in a message is quoted as it was typed.
    EXPECT_NE(CommandLine::Parse({"kelo", "--dump", "--mode", "\xe9", e9}).error.find("'\xe9'"), std::string::npos);
}

// The bytes of a string literal, without the NUL the compiler adds.
template <size_t N>
QByteArray Message(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

TEST(InstanceChannel, MessagesCarryBytesAndTheSendersFolder)
{
    const std::vector<std::string> files = {"/abs/caf\xe9.txt", "relative/x", "with\nnewline"};
    const QByteArray message = CInstanceChannel::Encode("/home/me", files);
    const auto decoded = CInstanceChannel::Decode(message);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded,
              (std::vector<std::string>{"/abs/caf\xe9.txt", "/home/me/relative/x", "/home/me/with\nnewline"}));
    EXPECT_FALSE(CInstanceChannel::Decode("hello\n"));
    // Each bad message has one fault, and the same message without it is
    // taken: so each is refused for its own fault.
    struct Case {
        QByteArray bad;
        QByteArray mended;
    };
    const Case cases[] = {
        {Message("KELO\0/home\0\0"), Message("KELO\0/home\0a\0\0")},            // no file
        {Message("KELO\0home\0a\0\0"), Message("KELO\0/home\0a\0\0")},          // a folder that is not absolute
        {Message("KELO\0/home\0a\0\0b\0\0"), Message("KELO\0/home\0a\0b\0\0")}, // an empty name
        {Message("KELQ\0/home\0a\0\0"), Message("KELO\0/home\0a\0\0")},         // not the magic word
        {Message("KELO\0/home\0ab\0"), Message("KELO\0/home\0ab\0\0")},         // no end
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CInstanceChannel::Decode(c.bad)) << EscapedText(c.bad.toStdString());
        EXPECT_TRUE(CInstanceChannel::Decode(c.mended)) << EscapedText(c.mended.toStdString());
    }
    EXPECT_EQ(Message("KELO\0/home\0\0").size(), 12);
    EXPECT_EQ(CInstanceChannel::Encode("/home", {"a"}), Message("KELO\0/home\0a\0\0"));
}

// Whether the other end has closed the connection: the system tells at once,
// before the socket's own events have run.
bool HungUp(const QLocalSocket& socket)
{
    pollfd state{static_cast<int>(socket.socketDescriptor()), POLLRDHUP, 0};
    return socket.state() != QLocalSocket::ConnectedState ||
           (::poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLRDHUP)) != 0);
}

// Whether the other end has read every byte sent on the connection.
bool ReadByThePeer(const QLocalSocket& socket)
{
    int unread = -1;
    return socket.bytesToWrite() == 0 && ::ioctl(static_cast<int>(socket.socketDescriptor()), SIOCOUTQ, &unread) == 0 &&
           unread == 0;
}

// Garbage, oversized and half-sent messages change nothing and do not block
// the running Kelo; a good one is answered and handed on.
TEST(InstanceChannel, OnlyWholeMessagesOfTheRightFormReachTheHandler)
{
    TempDir dir;
    const std::string address = dir.PathOf("channel");
    const QString name = QString::fromStdString(address);
    CInstanceChannel channel;
    std::vector<std::vector<std::string>> handed;
    ASSERT_TRUE(channel.Listen(address, [&](const std::vector<std::string>& files) { handed.push_back(files); }));
    // Whether the channel still holds the connection once it has read every
    // byte of it: it drops a connection, or keeps it, in the same step as it
    // reads, and it runs in this thread.
    const auto send = [&](const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(name);
        EXPECT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        EXPECT_TRUE(AwaitCondition([&] { return HungUp(socket) || ReadByThePeer(socket); }));
        return !HungUp(socket);
    };
    EXPECT_FALSE(send("GET / HTTP/1.0\r\n\r\n")); // dropped at once
    EXPECT_FALSE(send(QByteArray("KELO\0/", 6) + QByteArray(CInstanceChannel::kMostMessageBytes + 10, 'a')));
    EXPECT_TRUE(send(QByteArray("KELO\0/tmp\0half", 14))); // waits, harmlessly
    EXPECT_TRUE(handed.empty());

    // The server answers in this thread: the sender lets events run while it waits.
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(CInstanceChannel::Encode("/work", {"file.txt"}));
    socket.flush();
    const bool answered =
        AwaitCondition([&] { return socket.bytesAvailable() > 0; }) && socket.read(1) == QByteArray(1, '\x06');
    EXPECT_TRUE(answered);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<std::string>{"/work/file.txt"}));
}

// A window start goes only to a window system it can reach: Qt, which
// tries the platforms of QT_QPA_PLATFORM or its own, aborts when none starts.
// A Wayland socket that answers is a display only for a Qt with its Wayland
// platform; and then Qt is told to use it, not left to try X first.
TEST(DisplayProbe, AWaylandDisplayNeedsQtsWaylandPlatform)
{
    TempDir dir;
    const std::string path = dir.PathOf("wayland-0");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    const std::map<std::string, std::string> environment = {{"WAYLAND_DISPLAY", path}};
    CDisplayProbe probe([&environment](const std::string& name) {
        const auto found = environment.find(name);
        return found == environment.end() ? std::string() : found->second;
    });
    const DisplayChoice chosen = probe.Choose();
    if (CDisplayProbe::HasQtPlatform("wayland")) {
        EXPECT_TRUE(chosen.found);
        EXPECT_EQ(chosen.platforms, "wayland");
    } else {
        EXPECT_FALSE(chosen.found);
        EXPECT_EQ(chosen.reason, "cannot connect to the Wayland display " + path);
    }
    EXPECT_TRUE(CDisplayProbe::HasQtPlatform("offscreen")) << "the tests run on it";
    ::close(listening);
}

TEST(DisplayProbe, ChoosesOnlyThePlatformsThatCanBeReached)
{
    struct Case {
        std::map<std::string, std::string> environment;
        bool xUp;
        bool waylandUp;
        DisplayChoice chosen;
    };
    const std::string noX = "cannot connect to DISPLAY=:5";
    const std::string noWayland = "cannot connect to the Wayland display wl-1";
    const std::map<std::string, std::string> both = {{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wl-1"}};
    const Case cases[] = {
        {{}, true, true, {false, "", "DISPLAY is not set"}},
        {{{"DISPLAY", ":5"}}, true, false, {true, "xcb", ""}},
        {{{"DISPLAY", ":5"}}, false, true, {false, "", noX}},
        {{{"WAYLAND_DISPLAY", "wl-1"}}, false, true, {true, "wayland", ""}},
        {{{"WAYLAND_DISPLAY", "wl-1"}}, true, false, {false, "", noWayland}},
        {both, true, true, {true, "xcb;wayland", ""}},
        {both, false, true, {true, "wayland", ""}},
        {both, true, false, {true, "xcb", ""}},
        {both, false, false, {false, "", noX + "; " + noWayland}},
        // What the user names is tried as named, less what cannot be reached.
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false, false, {true, "", ""}},
        {{{"QT_QPA_PLATFORM", "xcb"}}, true, true, {false, "", "DISPLAY is not set"}},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":5"}}, false, true, {true, "offscreen", ""}},
        {{{"QT_QPA_PLATFORM", "wayland-egl;xcb"}, {"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wl-1"}},
         true,
         false,
         {true, "xcb", ""}},
        {{{"QT_QPA_PLATFORM", "xcb:nomitshm;;wayland"}, {"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wl-1"}},
         true,
         true,
         {true, "", ""}},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":5"}}, true, true, {false, "", "WAYLAND_DISPLAY is not set"}},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const std::string& name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        };
        const auto reach = [&lookup](const char* variable, bool up) {
            return [&lookup, variable, up](const std::string& address) {
                EXPECT_EQ(address, lookup(variable)) << "the address is the variable's";
                return up;
            };
        };
        const DisplayChoice chosen =
            CDisplayProbe(lookup, reach("DISPLAY", c.xUp), reach("WAYLAND_DISPLAY", c.waylandUp)).Choose();
        const std::string what = lookup("QT_QPA_PLATFORM") + " " + lookup("DISPLAY") + " " + lookup("WAYLAND_DISPLAY") +
                                 (c.xUp ? " x" : "") + (c.waylandUp ? " wayland" : "");
        EXPECT_EQ(chosen.found, c.chosen.found) << what;
        EXPECT_EQ(chosen.platforms, c.chosen.platforms) << what;
        EXPECT_EQ(chosen.reason, c.chosen.reason) << what;
    }
}

// What can be where the channel's socket folder belongs.
enum class FolderPlace { Missing, Private, OpenToOthers, Link, File, OtherUsers };

// Puts the thing at the path; false when this user cannot (another user's
// folder needs root).
bool MakePlace(FolderPlace place, const std::string& path, const std::string& spare)
{
    switch (place) {
    case FolderPlace::Missing:
        return true;
    case FolderPlace::Private:
        return ::mkdir(path.c_str(), 0700) == 0;
    case FolderPlace::OpenToOthers:
        return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0755) == 0;
    case FolderPlace::Link:
        return ::mkdir(spare.c_str(), 0700) == 0 && ::symlink(spare.c_str(), path.c_str()) == 0;
    case FolderPlace::File:
        return std::ofstream(path).good();
    case FolderPlace::OtherUsers:
        return ::geteuid() == 0 && ::mkdir(path.c_str(), 0700) == 0 && ::chown(path.c_str(), 65534, 65534) == 0;
    }
    return false;
}

// The socket's folder is the runtime folder only when that is the user's and
// no one else may enter it; otherwise kelo-UID in the temporary folder, made
// private when missing and refused, as found, when anything else is there.
TEST(PrivateFolder, OnlyAFolderOfTheUserThatNoOneElseMayEnterIsUsed)
{
    const uid_t user = ::getuid();
    const std::string ownName = "/kelo-" + std::to_string(user);
    struct Case {
        const char* what;
        FolderPlace place;
        const char* problem; // none when the folder is used
    };
    const Case cases[] = {
        {"missing", FolderPlace::Missing, nullptr},
        {"private", FolderPlace::Private, nullptr},
        {"open to others", FolderPlace::OpenToOthers, "may be entered by other users (mode 755)"},
        {"a link to a private folder", FolderPlace::Link, "is a symbolic link"},
        {"a file", FolderPlace::File, "is not a folder"},
        {"another user's", FolderPlace::OtherUsers, "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir runtime;
        TempDir temp;
        const std::string asRuntime = runtime.PathOf("run");
        if (!MakePlace(c.place, asRuntime, runtime.PathOf("spare")))
            continue; // another user's folder, without root
        EXPECT_EQ(PrivateFolder::Find(asRuntime.c_str(), temp.Path().c_str(), user).path,
                  c.place == FolderPlace::Private ? asRuntime : temp.Path() + ownName);

        TempDir otherTemp;
        const std::string asTemp = otherTemp.Path() + ownName;
        ASSERT_TRUE(MakePlace(c.place, asTemp, otherTemp.PathOf("spare")));
        struct stat before {};
        ::lstat(asTemp.c_str(), &before);
        const PrivateFolder found = PrivateFolder::Find(nullptr, otherTemp.Path().c_str(), user);
        if (!c.problem) {
            EXPECT_EQ(found.path, asTemp);
            EXPECT_EQ(WhyNotPrivate(asTemp, user), "");
            continue;
        }
        EXPECT_EQ(found.path, "");
        EXPECT_EQ(found.problem, asTemp + " " + c.problem);
        struct stat after {};
        ::lstat(asTemp.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
    // A runtime folder that is not set or not absolute is not used either.
    TempDir temp;
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "run"})
        EXPECT_EQ(PrivateFolder::Find(runtime, temp.Path().c_str(), user).path, temp.Path() + ownName);
}

// A listener at the path, in a child process of the user, that acknowledges
// whatever connects at once and reads what comes. Its status: 1 when it got a
// byte, 0 when it got none, 2 when it could not listen.
pid_t ListenAs(uid_t user, const std::string& path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(2);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0 || ::write(ready[1], "r", 1) != 1)
            ::_exit(2);
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) != 1)
            ::_exit(0);
        const int connection = ::accept(listener, nullptr, nullptr);
        (void)::send(connection, "\x06", 1, MSG_NOSIGNAL);
        pollfd reading{connection, POLLIN, 0};
        char byte = 0;
        ::_exit(::poll(&reading, 1, 5000) == 1 && ::recv(connection, &byte, 1, 0) == 1 ? 1 : 0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool listening = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!listening && child > 0)
        ::waitpid(child, nullptr, 0);
    return listening ? child : -1;
}

// A start hands its files only to a Kelo of its own user: another user who
// listens at the address, and even acknowledges, gets not a byte.
TEST(InstanceChannel, NothingIsSentToAListenerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to listen as another user";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0); // where the other user listens
    struct Case {
        uid_t listener;
        bool handedOver;
        int status;
    };
    for (const Case& c : {Case{::getuid(), true, 1}, Case{65534, false, 0}}) {
        SCOPED_TRACE(c.listener);
        const std::string address = dir.PathOf("socket-" + std::to_string(c.listener));
        const pid_t child = ListenAs(c.listener, address);
        ASSERT_GT(child, 0);
        EXPECT_EQ(CInstanceChannel::HandOver(address, {"/home/someone/secret.txt"}), c.handedOver);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
}

// The lowest descriptor number not in use.
int LowestFreeDescriptor()
{
    int fd = 0;
    while (::fcntl(fd, F_GETFD) >= 0)
        ++fd;
    return fd;
}

// This process's soft limit of descriptors, lowered until the object goes.
class LoweredDescriptorLimit {
public:
    explicit LoweredDescriptorLimit(int most)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(most);
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    LoweredDescriptorLimit(const LoweredDescriptorLimit&) = delete;
    LoweredDescriptorLimit& operator=(const LoweredDescriptorLimit&) = delete;
    ~LoweredDescriptorLimit() { Restore(); }
    [[nodiscard]] bool Lowered() const { return m_lowered; }
    void Restore()
    {
        if (std::exchange(m_lowered, false))
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved{};
    bool m_lowered = false;
};

// Runs the steps in a child process with the full limit of descriptors. The
// steps make system calls only: the parent has threads.
pid_t StartChild(const std::function<int()>& steps)
{
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::_exit(steps());
    }
    return child;
}

// Lets this process's events run until the child ends; its status, or -1.
int AwaitChild(pid_t child)
{
    int status = 0;
    if (!AwaitCondition([&] { return ::waitpid(child, &status, WNOHANG) != 0; }, 60000)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends the message over a new connection; true when it was acknowledged.
bool SendAndAwaitAnswer(const std::string& address, const QByteArray& message)
{
    const CUnixSocket socket = CUnixSocket::Connect(address, 20000);
    return socket.SendAll(message.constData(), static_cast<std::size_t>(message.size())) && socket.ReadByte() == '\x06';
}

// In a child process: holds connections to the channel that send nothing,
// tells the parent on `held`, waits for its word on `go`, and hands over a
// file as a later start does. Its status is 0 when the start got through and
// the first held connection, if any, was closed for it.
pid_t CrowdThenHandOver(const std::string& address, const QByteArray& message, int connections, const int (&held)[2],
                        const int (&go)[2])
{
    std::vector<CUnixSocket> holding(static_cast<std::size_t>(connections)); // made before the fork
    return StartChild([&] {
        for (CUnixSocket& socket : holding)
            socket = CUnixSocket::Connect(address, 20000);
        char word = 0;
        if (::write(held[1], "h", 1) != 1 || ::read(go[0], &word, 1) != 1)
            return 3;
        if (!SendAndAwaitAnswer(address, message))
            return 1;
        // The oldest is closed already, not merely at an end to wait for.
        char byte = 0;
        return holding.empty() || ::recv(holding.front().Descriptor(), &byte, 1, MSG_DONTWAIT) == 0 ? 0 : 2;
    });
}

// The sockets this process has open: the channel's and its connections'.
int OpenSockets()
{
    int sockets = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
        sockets += std::filesystem::read_symlink(entry.path(), ec).string().starts_with("socket:");
    return sockets;
}

// Lets this process's events run until it has that many sockets open.
void AwaitOpenSockets(int count)
{
    EXPECT_TRUE(AwaitCondition([count] { return OpenSockets() == count; }))
        << OpenSockets() << " sockets, not " << count;
}

// Near the end of its descriptors, the channel drops the oldest connection
// that waits, so that a later start still gets through and the program keeps
// descriptors for the files it is handed; out of descriptors it does the
// same; with none at all and nothing to drop it rests, and takes the start
// once descriptors are back. It never stops listening.
TEST(InstanceChannel, KeepsListeningWhenDescriptorsRunOut)
{
    TempDir dir;
    const std::string address = dir.PathOf("channel");
    CInstanceChannel channel;
    std::vector<std::vector<std::string>> handed;
    ASSERT_TRUE(channel.Listen(address, [&](const std::vector<std::string>& files) { handed.push_back(files); }));
    const QByteArray message = CInstanceChannel::Encode("/work", {"file.txt"});
    int held[2];
    int go[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(go), 0);
    char word = 0;
    const int sockets = OpenSockets();

    // Eight descriptors to spare, and five times as many senders that
    // connect and send nothing (fewer than the channel ever holds).
    constexpr int kHeld = 40;
    static_assert(kHeld < static_cast<int>(CInstanceChannel::kMostWaiting));
    {
        LoweredDescriptorLimit limit(LowestFreeDescriptor() + 8);
        const bool lowered = limit.Lowered();
        const pid_t child = CrowdThenHandOver(address, message, kHeld, held, go);
        const bool told = child > 0 && ::read(held[0], &word, 1) == 1 && ::write(go[1], "g", 1) == 1;
        const int status = told ? AwaitChild(child) : -1;
        limit.Restore();
        ASSERT_TRUE(lowered && told);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(handed.size(), 1u);
    AwaitOpenSockets(sockets);

    // Ten waiting connections, then not a descriptor to spare.
    {
        const pid_t child = CrowdThenHandOver(address, message, 10, held, go);
        ASSERT_GT(child, 0);
        ASSERT_EQ(::read(held[0], &word, 1), 1);
        AwaitOpenSockets(sockets + 10);
        LoweredDescriptorLimit limit(LowestFreeDescriptor());
        const bool lowered = limit.Lowered();
        const bool told = ::write(go[1], "g", 1) == 1;
        const int status = AwaitChild(child);
        limit.Restore();
        ASSERT_TRUE(lowered && told);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(handed.size(), 2u);
    AwaitOpenSockets(sockets);

    // Not a descriptor to spare and nothing to drop: the start waits until
    // there are descriptors again.
    {
        const auto* accepting = channel.findChild<QSocketNotifier*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(accepting, nullptr);
        ASSERT_TRUE(AwaitCondition([&] { return accepting->isEnabled(); })); // not resting from before
        LoweredDescriptorLimit limit(LowestFreeDescriptor());
        const bool lowered = limit.Lowered();
        const pid_t child = CrowdThenHandOver(address, message, 0, held, go);
        const bool told = child > 0 && ::read(held[0], &word, 1) == 1 && ::write(go[1], "g", 1) == 1;
        // The channel rests once it has met the start's connection and found
        // no descriptor to take it with: then the start was not taken.
        const bool rested = AwaitCondition([&] { return !accepting->isEnabled(); });
        const std::size_t handedMeanwhile = handed.size();
        limit.Restore();
        ASSERT_TRUE(lowered && told);
        EXPECT_TRUE(rested);
        EXPECT_EQ(handedMeanwhile, 2u);
        EXPECT_EQ(AwaitChild(child), 0);
    }
    EXPECT_EQ(handed.size(), 3u);
    for (const int fd : {held[0], held[1], go[0], go[1]})
        ::close(fd);
}

// What a start hands over means to the running Kelo what it means to the
// start; a name that cannot (a pipe, a deleted file, the start's own /proc
// files) is none, and the start opens it itself.
TEST(PortablePath, NamesMeanTheSameToTheRunningKeloOrAreNone)
{
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    const std::string file = dir.Write("file.txt", "bytes");
    ASSERT_EQ(::mkdir(dir.PathOf("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(file.c_str(), dir.PathOf("link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.PathOf("sub").c_str(), dir.PathOf("sublink").c_str()), 0);
    const std::string gone = dir.Write("gone.txt", "bytes");
    const int openFile = ::open(file.c_str(), O_RDONLY);
    const int deletedFile = ::open(gone.c_str(), O_RDONLY);
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const auto descriptor = [](int fd) { return "/dev/fd/" + std::to_string(fd); };
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {file, real + "/file.txt"},
        {dir.PathOf("sub/../file.txt"), real + "/file.txt"},
        {dir.PathOf("link"), real + "/file.txt"},
        {descriptor(openFile), real + "/file.txt"},
        {"/proc/self/fd/" + std::to_string(openFile), real + "/file.txt"},
        // Missing here, missing there: the running Kelo says so.
        {dir.PathOf("missing.txt"), real + "/missing.txt"},
        {dir.PathOf("sublink/missing.txt"), real + "/sub/missing.txt"},
        // Means the same to every process.
        {"/proc/cpuinfo", "/proc/cpuinfo"},
        {"/dev/null", "/dev/null"},
        // A file here that is not there, or the other way round.
        {descriptor(deletedFile), std::nullopt},
        {descriptor(pipe[0]), std::nullopt},
        {dir.PathOf("missing/../file.txt"), std::nullopt},
        {"/proc/self/status", std::nullopt},
        {"/proc/thread-self/status", std::nullopt},
        {"/proc/" + std::to_string(::getpid()) + "/status", std::nullopt},
        {"/proc/self/fd/" + std::to_string(LowestFreeDescriptor()), std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PortablePath(name), expected) << name;

    // A relative name is taken from this process's folder.
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.PathOf("sub"));
    EXPECT_EQ(PortablePath("../file.txt"), real + "/file.txt");
    std::filesystem::current_path(folder);

    for (const int fd : {openFile, deletedFile, pipe[0], pipe[1]})
        ::close(fd);
}

TEST_F(ShellTest, FontCommandsStayAboveOnePoint)
{
    Open(File("f"));
    CKeloView* view = app->ActiveView();
    ASSERT_NE(view, nullptr);
    view->m_nScreenSize = 15;
    app->Router().Execute(ID_VIEW_SMALLER_FONT);
    EXPECT_EQ(view->m_nScreenSize, 10);
    app->Router().Execute(ID_VIEW_SMALLER_FONT);
    EXPECT_EQ(view->m_nScreenSize, 10);
    app->Router().Execute(ID_VIEW_BIGGER_FONT);
    EXPECT_EQ(view->m_nScreenSize, 20);

    view->SetFontChooser([](const QFont& initial, bool forPrinter) -> std::optional<QFont> {
        if (forPrinter)
            return std::nullopt; // Cancel changes nothing
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPointSizeF(initial.pointSizeF() + 3);
        chosen.setBold(true);
        return chosen;
    });
    app->Router().Execute(ID_VIEW_SCREEN_FONT);
    EXPECT_EQ(view->m_strScreenFace, "DejaVu Sans Mono");
    EXPECT_EQ(view->m_nScreenSize, 50);
    app->Router().Execute(ID_VIEW_PRINTER_FONT);
    EXPECT_EQ(view->m_strPrinterFace, "Courier");
    EXPECT_EQ(view->m_nPrinterSize, 100);
}

// The choosers open on the face the font system draws, in its style, and OK
// without a change keeps that face.
TEST_F(ShellTest, FontChoosersOpenOnTheFontInUse)
{
    Open(File("f"));
    CKeloView* view = app->ActiveView();
    std::vector<QFont> offered;
    view->SetFontChooser([&](const QFont& initial, bool) -> std::optional<QFont> {
        offered.push_back(initial);
        return initial;
    });
    const QFontInfo screen(view->ScreenFont());
    app->Router().Execute(ID_VIEW_SCREEN_FONT);
    app->Router().Execute(ID_VIEW_PRINTER_FONT);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].family(), screen.family());
    EXPECT_EQ(offered[0].styleName(), screen.styleName());
    EXPECT_FALSE(QFontInfo(offered[0]).italic());
    EXPECT_EQ(offered[1].family(), QFontInfo(MakePointFont(QStringLiteral("Courier"), 100, 96)).family());
    EXPECT_EQ(QFontInfo(view->ScreenFont()).family(), screen.family());
    EXPECT_FALSE(QFontInfo(view->ScreenFont()).italic());
    EXPECT_EQ(view->m_nScreenSize, 90);
    EXPECT_EQ(view->m_nPrinterSize, 100);
}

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

TEST_F(ShellTest, HideNullsChangesOneViewAndRefreshReachesAll)
{
    app->MainFrame().show();
    const std::string path = File("grow", "short\n");
    Open(path);
    app->Router().Execute(ID_WINDOW_NEW);
    const auto children = app->MainFrame().Children();
    ASSERT_EQ(children.size(), 2u);
    CKeloView* a = children[0]->ActiveView();
    CKeloView* b = children[1]->ActiveView();
    b->m_bHideNulls = false;
    app->MainFrame().MdiArea().setActiveSubWindow(app->MainFrame().MdiArea().subWindowList()[1]);
    app->Router().Execute(ID_VIEW_HIDE_NULLS);
    EXPECT_TRUE(b->m_bHideNulls);
    EXPECT_FALSE(a->m_bHideNulls);

    dir.Write("grow", "a much longer text\n");
    app->Router().Execute(ID_FILE_REFRESH);
    EXPECT_EQ(a->Display().m_nLength, 19);
    EXPECT_EQ(b->Display().m_nLength, 19);
    EXPECT_EQ(a->Display().m_pData, a->Document().Data());

    ::unlink(path.c_str());
    app->Router().Execute(ID_FILE_REFRESH);
    EXPECT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(a->Display().m_nLength, 0);
    EXPECT_FALSE(State(ID_FILE_REFRESH).enabled);
}

// UTF-8 Text belongs to one window: Ctrl+U turns it on there, the menu item
// shows it checked, and a window opened later starts as the last one painted.
TEST_F(ShellTest, Utf8TextIsAFlagOfOneWindowThatNewWindowsTakeOver)
{
    app->MainFrame().show();
    Open(File("japanese", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"));
    app->Router().Execute(ID_WINDOW_NEW);
    const auto children = app->MainFrame().Children();
    ASSERT_EQ(children.size(), 2u);
    CKeloView* a = children[0]->ActiveView();
    CKeloView* b = children[1]->ActiveView();
    EXPECT_EQ(a->Display().m_nMode, DisplayMode::Hex); // off: the bytes are binary to the detection
    app->MainFrame().MdiArea().setActiveSubWindow(app->MainFrame().MdiArea().subWindowList()[1]);
    b->setFocus();
    // Ctrl+U is a shortcut of the main window: it works once that is active
    // and the view has the keyboard.
    ASSERT_TRUE(AwaitCondition([&] { return b->hasFocus(); }));
    EXPECT_FALSE(State(ID_VIEW_UTF8).checked);
    QTest::keyClick(b, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(b->m_bUtf8);
    EXPECT_FALSE(a->m_bUtf8);
    EXPECT_TRUE(State(ID_VIEW_UTF8).checked);
    b->repaint();
    EXPECT_TRUE(b->Display().Utf8());

    // The next window opens with it, and detects its mode with it.
    Open(File("french", "d\xc3\xa9j\xc3\xa0 l\xc3\xa0, d\xc3\xa9j\xc3\xa0 vu, fa\xc3\xa7"
                        "ade\n"));
    CKeloView* c = app->MainFrame().Children().back()->ActiveView();
    EXPECT_TRUE(c->m_bUtf8);
    EXPECT_EQ(c->Display().m_nMode, DisplayMode::Wrap);
}

TEST_F(ShellTest, MovementKeysScrollTheActiveView)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "row " + std::to_string(i) + "\n";
    app->MainFrame().show();
    Open(File("keys", text));
    CKeloView* view = app->ActiveView();
    PaintWatch painted(*view->viewport());
    view->setFocus();
    // The keys are shortcuts of the main window, which work once it is active
    // and the view has the keyboard; they move through the rows of the
    // view's first paint.
    ASSERT_TRUE(AwaitCondition([&] { return view->hasFocus(); }));
    ASSERT_TRUE(painted.AwaitPaint());
    const auto line = [&] { return view->Display().m_pos.nLine; };
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(line(), 2);
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(line(), 3);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(line(), 2);
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ControlModifier);
    const int paged = line();
    EXPECT_GT(paged, 2);
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(line(), 2);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->Display().m_pos.nOffset, view->Display().m_pLayout->MaxTop());
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(line(), 1);
    // Sideways: a column, a page of 8, and the edges.
    const auto shift = [&] { return view->Display().m_pos.nShift; };
    const std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, int>> sideways = {
        {Qt::Key_Right, Qt::ControlModifier, 8}, {Qt::Key_Right, Qt::NoModifier, 9},
        {Qt::Key_Left, Qt::ControlModifier, 1},  {Qt::Key_Left, Qt::NoModifier, 0},
        {Qt::Key_Left, Qt::ControlModifier, 0},  {Qt::Key_End, Qt::NoModifier, view->Display().m_pLayout->m_nRowWidth},
        {Qt::Key_Home, Qt::NoModifier, 0},
    };
    for (const auto& [key, modifiers, expected] : sideways) {
        QTest::keyClick(view, key, modifiers);
        EXPECT_EQ(shift(), expected) << QKeySequence(key | modifiers).toString().toStdString();
    }
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(view->Display().m_nMode, DisplayMode::Raw);

    // Shift+Right moves the free end of a selection; Escape clears it.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(view->Display().HasSelection());
    view->Display().m_nSelAnchor = view->Display().m_nSelEnd = 5;
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->Display().m_nSelEnd, 6);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view->Display().m_nSelEnd, 4);
    EXPECT_EQ(view->Display().m_nSelAnchor, 5);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->Display().HasSelection());
}

// The keypad's arrows come with Qt::KeypadModifier. With Shift they move the
// free end of a selection as the arrows do; alone they scroll as the arrows
// do; with Ctrl as well they are not Shift with an arrow.
TEST_F(ShellTest, ShiftWithAKeypadArrowExtendsTheSelectionAsWithTheArrow)
{
    app->MainFrame().show();
    Open(File("long", std::string(500, 'x') + "\n"));
    app->Router().Execute(ID_VIEW_TEXT);
    CKeloView* view = app->ActiveView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    CFileDisplay& display = view->Display();
    display.m_nSelAnchor = display.m_nSelEnd = 5;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int32_t selEnd;
        int shift;
    };
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        {Qt::Key_Right, shift, 6, 0},
        {Qt::Key_Right, shift | keypad, 7, 0},
        {Qt::Key_Left, shift | keypad, 6, 0},
        {Qt::Key_Left, shift, 5, 0},
        {Qt::Key_Left, shift | keypad, 4, 0},
        {Qt::Key_Right, keypad, 4, 1},
        {Qt::Key_Right, Qt::NoModifier, 4, 2},
        {Qt::Key_Left, keypad, 4, 1},
        {Qt::Key_Right, shift | keypad | Qt::ControlModifier, 4, 1},
        {Qt::Key_Left, shift | Qt::ControlModifier, 4, 1},
    };
    for (const Case& c : cases) {
        const std::string pressed = QKeySequence(c.key | c.modifiers).toString().toStdString();
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(display.m_nSelEnd, c.selEnd) << pressed;
        EXPECT_EQ(display.m_nSelAnchor, 5) << pressed;
        EXPECT_EQ(display.m_pos.nShift, c.shift) << pressed;
    }
    // With NumLock on, X also offers Shift with a keypad arrow to the plain
    // arrow's shortcut: the view claims the keys it handles before any
    // shortcut is looked for, and only those.
    struct Claim {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool claimed;
    };
    const Claim claims[] = {
        {Qt::Key_Left, shift | keypad, true},
        {Qt::Key_Right, shift | keypad, true},
        {Qt::Key_Left, shift, true},
        {Qt::Key_Right, shift, true},
        {Qt::Key_Right, keypad, false},
        {Qt::Key_Right, Qt::NoModifier, false},
        {Qt::Key_Right, shift | Qt::ControlModifier, false},
        {Qt::Key_Down, shift | keypad, false},
    };
    for (const Claim& c : claims) {
        QKeyEvent override(QEvent::ShortcutOverride, c.key, c.modifiers);
        override.ignore();
        QApplication::sendEvent(view, &override);
        EXPECT_EQ(override.isAccepted(), c.claimed) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

} // namespace

TEST(ToolBarIcons, TheUsersThemeGivesTheIconsItHasAndTheDrawnOnesFillIn)
{
    TempDir dir;
    const QString theme = QString::fromStdString(dir.Path()) + QStringLiteral("/kelotest");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    dir.Write("kelotest/index.theme", "[Icon Theme]\nName=Kelo test\nDirectories=16x16/actions\n\n"
                                      "[16x16/actions]\nSize=16\nType=Fixed\n");
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(theme + QStringLiteral("/16x16/actions/document-open.png")));

    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString(dir.Path())});
    QIcon::setThemeName(QStringLiteral("kelotest"));

    const QIcon open = ToolBarIcon(cmd::ID_FILE_OPEN);
    EXPECT_EQ(open.name(), QStringLiteral("document-open"));
    EXPECT_EQ(open.pixmap(16).toImage().pixelColor(8, 8), QColor(0, 255, 0));
    // Named, but not in this theme: the drawn square, in the table's colour.
    const QIcon find = ToolBarIcon(cmd::ID_EDIT_FIND);
    EXPECT_TRUE(find.name().isEmpty());
    EXPECT_EQ(find.pixmap(16).toImage().pixelColor(2, 8), QColor(0xA0, 0x50, 0x30));
    // The mode buttons keep their letters whatever the theme has.
    const QIcon raw = ToolBarIcon(cmd::ID_VIEW_RAW);
    EXPECT_TRUE(raw.name().isEmpty());
    EXPECT_EQ(raw.pixmap(16).toImage().pixelColor(2, 8), QColor(0x80, 0x60, 0xC0));
    // The program's own icon comes built in when no theme has one.
    EXPECT_FALSE(ProgramIcon().pixmap(48).isNull());

    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

// Every drawn square's label has its glyphs in the fonts on the machine:
// where none has a symbol, Qt draws the empty box of a missing character.
TEST(ToolBarIcons, EveryLabelHasItsGlyphs)
{
    for (const auto& image : res::ToolImages()) {
        const QString label = QString::fromUtf8(image.label.data(), static_cast<int>(image.label.size()));
        SCOPED_TRACE(label.toStdString());
        QTextLayout layout(label, ToolBarLabelFont(32, static_cast<int>(label.size())));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 index : run.glyphIndexes()) {
                ++glyphs;
                EXPECT_NE(index, 0U) << "no installed font has a glyph of this label (scripts/deps.sh installs them)";
            }
        EXPECT_EQ(glyphs, label.size());
    }
}

int main(int argc, char** argv)
{
    return RunQtTests(argc, argv);
}

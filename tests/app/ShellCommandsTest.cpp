// Menus, tool bar, keys and the command tables: what the shell offers and how a command finds
// its target.

#include "ShellTest.h"
#include "app/ChildFrame.h"
#include "app/ToolBarIcons.h"
#include "platform/CommandTable.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "support/EventWaits.h"
#include "view/KeloView.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>
#include <QToolTip>

#include <map>
#include <utility>

namespace {

using namespace cmd;

// What a menu shows: "Text=id" per item, "-" per separator.
std::vector<std::string> Describe(QMenu* menu)
{
    // Each visible command becomes its label, an equals sign and the id stored in the action's
    // data, so "&Close" with data 57602 reads "&Close=57602". A hidden command leaves no entry,
    // while a separator is listed without looking at its visibility. The order is that of the
    // menu.
    std::vector<std::string> out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            out.push_back("-");
        else if (action->isVisible())
            out.push_back(action->text().toStdString() + "=" + std::to_string(action->data().toInt()));
    }
    return out;
}

// The expected lists are compared as whole vectors, so a changed label, mnemonic, id, separator or
// position fails the test. Anyone who edits a menu has to edit the matching list here.
TEST_F(ShellTest, MenusFollowTheTables)
{
    // The argument chooses between the menu bar without a document window (false) and the one with
    // it (true).
    const auto& main = app->MainFrame().MenuOf(false);
    // This has to be an ASSERT: the lines below index the popups, and a shorter bar would be read
    // past its end.
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(main[0]->title(), "&File");
    // One recent-file row is expected, with the first id of the range that starts at 57616.
    // Describe would skip further rows if they were present but hidden.
    EXPECT_EQ(Describe(main[0]), (std::vector<std::string>{"&Open...\tCtrl+O=57601", "-", "P&rint Setup...=57606", "-",
                                                           "Recent File=57616", "-", "E&xit=57665"}));
    EXPECT_EQ(Describe(main[1]),
              (std::vector<std::string>{"&Toolbar=59392", "&Status Bar=59393", "Data &Inspector\tCtrl+I=32850"}));
    EXPECT_EQ(Describe(main[2]), (std::vector<std::string>{"&About Kelo...=57664"}));

    const auto& doc = app->MainFrame().MenuOf(true);
    ASSERT_EQ(doc.size(), 5u);
    const std::vector<std::string> titles = {"&File", "&Edit", "&View", "&Window", "&Help"};
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(doc[i]->title().toStdString(), titles[i]);
    // The part after the tab belongs to the action's text. A match here shows what the menu
    // displays, not that the key works; the bindings themselves are compared in
    // AcceleratorTableMapsEveryKeyToItsCommand.
    EXPECT_EQ(Describe(doc[0]),
              (std::vector<std::string>{"&Open...\tCtrl+O=57601", "&Close=57602", "Refresh\tF5=32785", "-",
                                        "&Print...\tCtrl+P=57607", "Print Pre&view=57609", "P&rint Setup...=57606", "-",
                                        "Recent File=57616", "-", "E&xit=57665"}));
    EXPECT_EQ(Describe(doc[1]),
              (std::vector<std::string>{
                  "&Copy\tCtrl+C=57634", "Copy as &Hex\tCtrl+Shift+C=32831", "&Select All\tCtrl+A=32832", "-",
                  "Toggle bookmark\tCtrl+F2=32796", "Next bookmark\tF2=32797", "Previous bookmark\tShift+F2=32799",
                  "Clear bookmarks\tCtrl+Shift+F2=32798", "-", "&Goto...\tCtrl+G=32781",
                  "Go to &Offset...\tCtrl+J=32830", "&Find...\tCtrl+F=57636", "-", "Find next\tF3=1004",
                  "Find previous\tShift+F3=1005", "Find next marked\tCtrl+F3=32800", "Find &All\tCtrl+Shift+F=32823"}));
    // The last entries repeat commands of the short View menu with the same ids, so both menu bars
    // reach the same Toolbar, Status Bar and Data Inspector commands.
    EXPECT_EQ(Describe(doc[2]), (std::vector<std::string>{"&Raw\tCtrl+R=32771",
                                                          "&Hex\tCtrl+H=32772",
                                                          "Te&xt\tCtrl+X=32773",
                                                          "&Wrap\tCtrl+W=32774",
                                                          "-",
                                                          "Bytes per Row: Fit to Win&dow\tCtrl+0=32840",
                                                          "Bytes per Row: &8\tCtrl+1=32841",
                                                          "Bytes per Row: 1&6\tCtrl+2=32842",
                                                          "Bytes per Row: 3&2\tCtrl+3=32843",
                                                          "-",
                                                          "&Bigger font\tCtrl++=32790",
                                                          "S&maller font\tCtrl+-=32791",
                                                          "&Hide Nulls=32820",
                                                          "&UTF-8 Text\tCtrl+U=32821",
                                                          "F&ollow\tF=32822",
                                                          "&Dark Colours\tCtrl+Shift+D=32870",
                                                          "Screen &font...=32793",
                                                          "&Printer font...=32794",
                                                          "-",
                                                          "&Toolbar=59392",
                                                          "&Status Bar=59393",
                                                          "Data &Inspector\tCtrl+I=32850",
                                                          "-",
                                                          "Properties\tAlt+Enter=32795"}));
    EXPECT_EQ(Describe(doc[3]), (std::vector<std::string>{"&New Window=57648", "&Cascade=57650", "&Tile=57651",
                                                          "&Arrange Icons=57649", "S&plit=57653"}));
    EXPECT_EQ(Describe(doc[4]), (std::vector<std::string>{"&About Kelo...=57664"}));
}

TEST_F(ShellTest, PromptsAndTips)
{
    // The status tip is the longer prompt and the tool tip the short name; the two are separate
    // texts of one action.
    EXPECT_EQ(Action(ID_VIEW_WRAP)->statusTip(), "View in Text Wrap mode");
    EXPECT_EQ(Action(ID_VIEW_WRAP)->toolTip(), "Text Wrap");
    EXPECT_EQ(Action(ID_VIEW_HIDE_NULLS)->statusTip(), "Hide binary nulls by turning them into spaces");
    EXPECT_EQ(Action(ID_FILE_OPEN)->toolTip(), "Open");
    // A command without a prompt keeps an empty status tip; its menu label is not put there
    // instead.
    EXPECT_TRUE(Action(ID_VIEW_PROPERTIES)->statusTip().isEmpty());
    // The Hide Nulls button shows no tool tip at all.
    QWidget* button = app->MainFrame().ToolBar()->widgetForAction(Action(ID_VIEW_HIDE_NULLS));
    QWidget* open = app->MainFrame().ToolBar()->widgetForAction(Action(ID_FILE_OPEN));
    // The window is shown before the events are made, since the tips are placed by global
    // positions and belong to widgets on the screen.
    app->MainFrame().show();
    // The tip is one object for the whole application, so any left from earlier is dismissed
    // before the check that none appears.
    QToolTip::hideText();
    QHelpEvent noTip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // Sending the help event straight to the button avoids the hover delay, and sendEvent returns
    // after the event is handled, so the result can be read at once.
    QApplication::sendEvent(button, &noTip);
    EXPECT_FALSE(QToolTip::isVisible());
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), open->mapToGlobal(QPoint(2, 2)));
    // The same event on the Open button does bring up a tip. Without this half, the check above
    // would also pass if tips never appeared in the test at all.
    QApplication::sendEvent(open, &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Open");
    QToolTip::hideText();
}

TEST_F(ShellTest, ToolBarOrder)
{
    // Separators are written as 0, which is also the number of ID_SEPARATOR, so the list has the
    // gaps and the commands in one row of numbers.
    std::vector<int> ids;
    for (QAction* action : app->MainFrame().ToolBar()->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    // Find previous (1005) stands before Find next (1004) on the tool bar, the reverse of the Edit
    // menu.
    EXPECT_EQ(ids, (std::vector<int>{57601, 57607, 0,     32785, 57634, 0,     32771, 32772, 32773, 32774, 0,
                                     32790, 32791, 32820, 32822, 0,     32781, 57636, 1005,  1004,  0,     57664}));
    for (QAction* action : app->MainFrame().ToolBar()->actions()) {
        if (!action->isSeparator()) {
            // The id is added to the message because the loop variable alone would not tell which
            // button lacks its icon.
            EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
        }
    }
}

// The comparison runs both ways: every expected key must lead to its command, and the equal sizes
// at the end rule out a bound key that the list does not name.
TEST_F(ShellTest, AcceleratorTableMapsEveryKeyToItsCommand)
{
    std::map<QKeySequence, int> bound;
    for (const auto& [id, action] : app->Router().Actions())
        for (const QKeySequence& key : action->shortcuts()) {
            // The count is taken before the assignment below, which would otherwise overwrite the
            // first command of a doubly bound key and hide the clash.
            EXPECT_EQ(bound.count(key), 0u) << key.toString().toStdString() << " bound twice";
            bound[key] = id;
        }
    // A command may have several keys, as Copy has Ctrl+C and Ctrl+Ins, but a key has one command.
    // The keypad modifier is part of a key sequence, so Ctrl with the keypad's plus is a different
    // key from Ctrl++ and needs its own row.
    const std::vector<std::pair<QKeySequence, int>> expected = {
        {QKeySequence("Ctrl+A"), ID_EDIT_SELECT_ALL},
        {QKeySequence("Ctrl+0"), ID_VIEW_ROW_FIT},
        {QKeySequence("Ctrl+1"), ID_VIEW_ROW_8},
        {QKeySequence("Ctrl+2"), ID_VIEW_ROW_16},
        {QKeySequence("Ctrl+3"), ID_VIEW_ROW_32},
        {QKeySequence("Ctrl+C"), ID_EDIT_COPY},
        {QKeySequence("Ctrl+Shift+C"), ID_EDIT_COPY_HEX},
        {QKeySequence("Ctrl+F"), ID_EDIT_FIND},
        {QKeySequence("Ctrl+Shift+F"), ID_EDIT_FIND_ALL},
        {QKeySequence("Ctrl+G"), ID_EDIT_GOTO},
        {QKeySequence("Ctrl+H"), ID_VIEW_HEX},
        {QKeySequence("Ctrl+J"), ID_EDIT_GOTO_OFFSET},
        {QKeySequence("Ctrl+I"), ID_DATA_INSPECTOR_KEY},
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
        {QKeySequence("F"), ID_VIEW_FOLLOW},
        {QKeySequence("Ctrl+Shift+D"), ID_VIEW_DARK},
        {QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Enter), ID_VIEW_PROPERTIES},
    };
    for (const auto& [key, id] : expected) {
        // A missing key must stop the test here: reading bound[key] below would insert it with id
        // 0 and so distort the size check after the loop.
        ASSERT_EQ(bound.count(key), 1u) << key.toString().toStdString();
        EXPECT_EQ(bound[key], id) << key.toString().toStdString();
    }
    // Since every expected key was found, a larger map means a binding that is not listed. A new
    // shortcut therefore needs a row above.
    EXPECT_EQ(bound.size(), expected.size());
    EXPECT_EQ(bound.count(QKeySequence("Esc")), 0u); // Escape reaches the view
}

// The numbers behind the command names: the settings keep some of them (the
// display mode), and the menus, keys and targets' tables meet on them.
TEST(CommandIds, KeepTheirNumbers)
{
    // The numbers are written out rather than derived, so renumbering a constant shows up here.
    // The recent files take a whole range, 57616 to 57631, which is 16 ids; a new command must not
    // be given a number between those two.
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
        {ID_EDIT_GOTO_OFFSET, 32830},
        {ID_EDIT_COPY_HEX, 32831},
        {ID_EDIT_SELECT_ALL, 32832},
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
        {ID_VIEW_DARK, 32870},
        {ID_VIEW_ROW_FIT, 32840},
        {ID_VIEW_ROW_8, 32841},
        {ID_VIEW_ROW_16, 32842},
        {ID_VIEW_ROW_32, 32843},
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
    // EXPECT lets the loop go on after a mismatch, so one run reports every constant that has
    // moved.
    for (const auto& [id, number] : ids)
        EXPECT_EQ(id, number);
}

// Every key that the main window or any window inside it binds, from every
// action and shortcut object: a key of the table bound anywhere else as well
// is ambiguous and does nothing. Keys of one document window's own (its
// system menu's Ctrl+F4) may repeat in the next document window.
TEST_F(ShellTest, NoKeyOfTheTableIsBoundTwiceAnywhereInTheMainWindow)
{
    // Two documents and a split view are set up first, so that the actions and shortcuts made per
    // window or per pane exist when the children are searched.
    app->MainFrame().show();
    Open(File("one"));
    Open(File("two"));
    app->Router().Execute(ID_WINDOW_SPLIT);
    // This counts bindings instead of storing ids: a key shared by two of the router's actions, or
    // given twice to one action, ends with the count 2.
    std::map<QKeySequence, int> table;
    for (const auto& [id, action] : app->Router().Actions())
        for (const QKeySequence& key : action->shortcuts())
            ++table[key];
    // Actions whose parent is the router are the table's own and are left out, or each key could
    // be found as a duplicate of itself. What remains is bound by something else in the window.
    std::vector<QKeySequence> elsewhere;
    for (QAction* action : app->MainFrame().findChildren<QAction*>())
        if (action->parent() != &app->Router())
            for (const QKeySequence& key : action->shortcuts())
                elsewhere.push_back(key);
    // Shortcut objects are not actions, so the search above does not find them, yet they compete
    // for the same keys.
    for (QShortcut* shortcut : app->MainFrame().findChildren<QShortcut*>())
        elsewhere.push_back(shortcut->key());
    ASSERT_FALSE(elsewhere.empty()); // the system menus' keys are seen
    // The lookup uses count rather than the index operator, which would add the foreign key to the
    // table with 0 and make the loop below fail on it.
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
    // The view was put into Hex mode just before, so finding it in Wrap mode afterwards shows that
    // this key press made the change.
    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(view->Display().m_nMode, DisplayMode::Wrap);
    // Both documents are still open, so Ctrl+W did not also close a window.
    EXPECT_EQ(Windows(), 2);
}

// Visibility in the menu is a property of the action, so one action can show its icon on the tool
// bar and leave the place in the menu to its check mark.
TEST_F(ShellTest, CheckableMenuItemsShowACheckMarkNotTheirIcon)
{
    for (int id : {ID_VIEW_RAW, ID_VIEW_HEX, ID_VIEW_TEXT, ID_VIEW_WRAP, ID_VIEW_HIDE_NULLS}) {
        EXPECT_FALSE(Action(id)->icon().isNull()) << id; // the tool bar shows it
        EXPECT_FALSE(Action(id)->isIconVisibleInMenu()) << id;
    }
    // A command without a check mark keeps its icon in the menu, so the rule is not applied to all
    // actions alike.
    EXPECT_TRUE(Action(ID_FILE_OPEN)->isIconVisibleInMenu());
}

TEST_F(ShellTest, EnablingAndCheckMarksWithAndWithoutAWindow)
{
    // These commands need no document, so some target must enable them even when no view or child
    // window exists.
    for (int id : {ID_FILE_OPEN, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        EXPECT_TRUE(State(id).enabled) << id;
    // The last id is 57616 + 9 = 57625, the tenth recent-file place, which is disabled while no
    // file fills it.
    for (int id : {ID_VIEW_RAW, ID_FILE_REFRESH, ID_VIEW_HIDE_NULLS, ID_WINDOW_SPLIT, ID_WINDOW_NEW, ID_FILE_CLOSE,
                   ID_FILE_SAVE, ID_EDIT_PASTE, ID_FILE_MRU_FILE1 + 9})
        EXPECT_FALSE(State(id).enabled) << id;
    // The tool bar starts out switched on; the last step of this test relies on that when it
    // toggles it once.
    EXPECT_TRUE(State(ID_VIEW_TOOLBAR).checked);

    // The length 3 is given because the content starts with a null byte: built from the literal
    // alone, the string would end there and the file would be empty. These bytes make the document
    // open in Hex mode.
    ASSERT_NE(Open(File("bin", std::string("\0\1\2", 3))), nullptr);
    // The actions are brought up to date explicitly, since the check of isChecked below reads the
    // action itself and not a target's answer.
    app->Router().UpdateAll();
    EXPECT_TRUE(State(ID_VIEW_HEX).checked);
    EXPECT_FALSE(State(ID_VIEW_RAW).checked);
    EXPECT_TRUE(Action(ID_VIEW_HEX)->isChecked());
    for (int id : {ID_VIEW_RAW, ID_FILE_REFRESH, ID_VIEW_HIDE_NULLS, ID_WINDOW_SPLIT, ID_WINDOW_NEW, ID_FILE_CLOSE,
                   ID_VIEW_BIGGER_FONT, ID_SCROLL_LINE_DOWN, ID_NEXT_PANE})
        EXPECT_TRUE(State(id).enabled) << id;
    // Save stays disabled with a document open as well, unlike the commands in the loop above.
    EXPECT_FALSE(State(ID_FILE_SAVE).enabled);

    // The display modes exclude each other: choosing Text takes the check mark from Hex. Hide
    // Nulls is a separate switch and stays off until its own command runs.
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
    // The file has known content, so that the bytes on disk can be compared after both commands.
    const std::string path = File("keep", "unchanged");
    ASSERT_NE(Open(path), nullptr);
    // The two commands do nothing in different ways. New is taken by a target, so Execute returns
    // true although no window opens; Save is run by no target, so Execute returns false.
    EXPECT_TRUE(app->Router().Execute(ID_FILE_NEW));
    EXPECT_FALSE(app->Router().Execute(ID_FILE_SAVE));
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(ReadFileBytes(path), "unchanged");
    // Neither command may bother the user with a message either.
    EXPECT_TRUE(feedback.reports.empty());
}

TEST(CommandTable, RunsAndUpdatesByTheRowOfTheIdAndLeavesOtherIdsToTheNextTarget)
{
    // A small stand-alone target is enough, since the table is a template over the target's type
    // and needs no window or application.
    struct Target {
        std::vector<int> ran;
        bool on = false;
    };
    using Table = CCommandTable<Target>;
    // The handler records the id it is given, so it also shows that a handler shared by several
    // rows learns which command was asked for.
    const auto note = [](Target& t, int id) { t.ran.push_back(id); };
    // A row holds the id, the function to run, the function to update the state, and whether the
    // command shows a check mark. Row 3 has no run function but still answers updates. With adds
    // one row for each id in its list, here 10 and 11, sharing the same functions.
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

    // Of the five ids, 11 and 1 are recorded. Id 3 has a row without a run function, 4 has no row,
    // and 2 flips the switch without recording, which leaves on as true for the update below.
    Target target;
    for (const int id : {11, 1, 3, 4, 2})
        table.Run(target, id);
    EXPECT_EQ(target.ran, (std::vector<int>{11, 1}));
    // Runs asks whether a row can execute, not whether it exists: 3 has a row and still gives
    // false, just like the unknown 4.
    const std::pair<int, bool> handled[] = {{1, true}, {2, true}, {3, false}, {4, false}, {10, true}};
    for (const auto& [id, runs] : handled)
        EXPECT_EQ(table.Runs(id), runs) << id;

    CCommandUI ui;
    ui.id = 2;
    ASSERT_TRUE(table.Update(target, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(ui.checked);
    // The state starts as enabled, so the false that follows must have been written by the update
    // and cannot be a leftover.
    ui = {3, true, false, ""};
    ASSERT_TRUE(table.Update(target, ui));
    EXPECT_FALSE(ui.enabled);
    ui = {4, false, false, ""};
    EXPECT_FALSE(table.Update(target, ui)); // the next target's to answer

    // Facts lists the rows in the order they were declared, with those added by With at the end.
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
    // An id without a row counts as not checkable instead of being an error.
    EXPECT_FALSE(table.IsCheckable(4));
}

// Every command of the menus, the tool bar, the key table and the status bar
// has a row, in exactly one target's table: a command nobody's table names
// would only ever be greyed out, and of two rows the route would hide one.
TEST_F(ShellTest, EveryCommandOfTheResourceTablesHasOneRowInOneTargetsTable)
{
    const auto& tables = app->Router().CommandTables();
    // The order is compared too: view, child frame, main frame, application, from the innermost
    // target to the outermost. A new kind of target has to be added both to the router and here.
    const std::vector<const CCommandCatalog*> targets = {&CKeloView::kCommands, &CChildFrame::kCommands,
                                                         &CMainFrame::kCommands, &CKeloApp::kCommands};
    EXPECT_EQ(tables, targets); // the router makes actions from every target's table
    // Two counts are kept: rows adds up over all the tables, while own starts afresh for each one,
    // so a repeat inside a single table gets its own message.
    std::map<int, int> rows;
    for (const CCommandCatalog* table : tables) {
        std::map<int, int> own;
        for (const CCommandFacts& facts : table->Facts())
            ++own[facts.id], ++rows[facts.id];
        for (const auto& [id, count] : own)
            EXPECT_EQ(count, 1) << id << " has two rows in one table";
    }

    // emplace keeps the first entry, so a command found in a menu and on the tool bar is reported
    // under the menu. This affects the wording of a failure, not its result.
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
    // The recent files are a run of consecutive ids, and each of them needs a row, although the
    // menus tested above show just the first.
    for (int i = 0; i < res::kRecentFiles; ++i)
        used.emplace(ID_FILE_MRU_FILE1 + i, "recent files");
    // Indexing creates a 0 for a command that no table names, so a missing row fails as 0 against
    // 1 and a double one as 2 against 1.
    for (const auto& [id, where] : used)
        EXPECT_EQ(rows[id], 1) << id << " of the " << where;
}

// Every row that runs its command says when it may run, and exactly the on/off
// switches set their check marks: the state comes from the target, not from
// what the menu showed before.
TEST_F(ShellTest, EveryCommandThatRunsHasAnUpdateAndExactlyTheSwitchesSetACheckMark)
{
    // An ASSERT inside the lambda leaves the lambda alone, so after a fatal failure in one table
    // the calls below still check the others.
    const auto checkRows = [this](CCommandTarget* target, const CCommandCatalog& table) {
        ASSERT_NE(target, nullptr);
        for (const CCommandFacts& facts : table.Facts()) {
            // The target's own answer must agree with its table; a target that handled a command
            // outside its table, or refused one of its rows, would be found here.
            EXPECT_EQ(target->HandlesCommand(facts.id), facts.runs) << facts.id;
            if (facts.runs || facts.checkable) {
                EXPECT_TRUE(facts.updates) << facts.id << " runs, or shows a check mark, with no update";
            }
            if (!facts.updates)
                continue;
            // The same update from opposite states must end in the same one.
            CCommandUI fromOff{facts.id, false, false, ""};
            // The two states differ in both flags. An update that writes a flag makes them agree
            // on it, while one that leaves it alone lets off stay off and on stay on.
            CCommandUI fromOn{facts.id, true, true, ""};
            ASSERT_TRUE(target->OnUpdateCommand(fromOff)) << facts.id;
            ASSERT_TRUE(target->OnUpdateCommand(fromOn)) << facts.id;
            EXPECT_EQ(fromOff.enabled, fromOn.enabled) << facts.id << " leaves the enabled state as it was";
            // A switch's update sets the check mark; any other update leaves
            // it alone, or the command would be a switch without a check mark.
            if (facts.checkable) {
                EXPECT_EQ(fromOff.checked, fromOn.checked) << facts.id << " leaves the check mark as it was";
            } else {
                // For a command without a check mark the flags must still differ as they began,
                // false and true. An update that set checked to either value would make them equal
                // and fail here.
                EXPECT_TRUE(!fromOff.checked && fromOn.checked) << facts.id << " sets a check mark it does not show";
            }
            // The action in the menu must be checkable exactly when the row says so, or the check
            // mark set by the update could not be shown.
            EXPECT_EQ(Action(facts.id)->isCheckable(), facts.checkable) << facts.id;
        }
    };
    // Without a document window, and with one: updates may answer differently.
    checkRows(&app->MainFrame(), CMainFrame::kCommands);
    // This first round has to come before Open, as it is the one that runs without a document.
    checkRows(app.get(), CKeloApp::kCommands);
    ASSERT_NE(Open(File("text")), nullptr);
    CChildFrame* child = app->MainFrame().ActiveChild();
    ASSERT_NE(child, nullptr);
    // The view and the child frame can be checked only now, because neither exists until a
    // document is open.
    checkRows(child->ActiveView(), CKeloView::kCommands);
    checkRows(child, CChildFrame::kCommands);
    checkRows(&app->MainFrame(), CMainFrame::kCommands);
    checkRows(app.get(), CKeloApp::kCommands);
}

TEST(ToolBarIcons, TheUsersThemeGivesTheIconsItHasAndTheDrawnOnesFillIn)
{
    // A small icon theme is built on disk with a single icon in it, so the test does not depend on
    // the themes installed on the machine.
    TempDir dir;
    const QString theme = QString::fromStdString(dir.Path()) + QStringLiteral("/kelotest");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    // Qt reads this index to recognise the folder as a theme and to learn which subfolder holds
    // icons of which size.
    dir.Write("kelotest/index.theme", "[Icon Theme]\nName=Kelo test\nDirectories=16x16/actions\n\n"
                                      "[16x16/actions]\nSize=16\nType=Fixed\n");
    // One flat colour makes a single pixel enough to tell the theme's icon from a drawn square.
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(theme + QStringLiteral("/16x16/actions/document-open.png")));

    // The search paths and the theme name are settings of the whole process, so they are kept here
    // and put back at the end. The ASSERTs all come before the change, so an early return cannot
    // leave the test theme in force.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString(dir.Path())});
    QIcon::setThemeName(QStringLiteral("kelotest"));

    const QIcon open = ToolBarIcon(cmd::ID_FILE_OPEN);
    // An icon taken from a theme carries its theme name, whereas a drawn one has none; the checks
    // below use the empty name to recognise the drawn squares.
    EXPECT_EQ(open.name(), QStringLiteral("document-open"));
    EXPECT_EQ(open.pixmap(16).toImage().pixelColor(8, 8), QColor(0, 255, 0));
    // Named, but not in this theme: the drawn square, in the table's colour.
    const QIcon find = ToolBarIcon(cmd::ID_EDIT_FIND);
    EXPECT_TRUE(find.name().isEmpty());
    // The pixel is taken near the left edge, at 2 of 16, to read the square's background colour
    // and not its label.
    EXPECT_EQ(find.pixmap(16).toImage().pixelColor(2, 8), QColor(0xA0, 0x50, 0x30));
    // The mode buttons keep their letters whatever the theme has.
    const QIcon raw = ToolBarIcon(cmd::ID_VIEW_RAW);
    EXPECT_TRUE(raw.name().isEmpty());
    EXPECT_EQ(raw.pixmap(16).toImage().pixelColor(2, 8), QColor(0x80, 0x60, 0xC0));
    // The program's own icon comes built in when no theme has one.
    EXPECT_FALSE(ProgramIcon().pixmap(48).isNull());

    // Later tests in the same process would otherwise look for their icons in the temporary
    // folder.
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

// Every drawn square's label has its glyphs in the fonts on the machine:
// where none has a symbol, Qt draws the empty box of a missing character.
TEST(ToolBarIcons, EveryLabelHasItsGlyphs)
{
    for (const auto& image : res::ToolImages()) {
        // The length is passed along with the data, so the conversion does not depend on a
        // terminating null.
        const QString label = QString::fromUtf8(image.label.data(), static_cast<int>(image.label.size()));
        SCOPED_TRACE(label.toStdString());
        // The font comes from the same function as the drawn labels' font and depends on the
        // number of characters, so the label is tested with the font chosen for its length.
        QTextLayout layout(label, ToolBarLabelFont(32, static_cast<int>(label.size())));
        // Glyphs are available only after a line has been laid out between these two calls; a
        // label is short enough for one line.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        // Text that needs several fonts is split into several runs, so the glyphs are counted over
        // all of them.
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 index : run.glyphIndexes()) {
                ++glyphs;
                // Index 0 is the font's glyph for a missing character, the empty box.
                EXPECT_NE(index, 0U) << "no installed font has a glyph of this label (scripts/deps.sh installs them)";
            }
        // Each UTF-16 unit of the label must give one glyph, so a two-letter label needs two. This
        // catches a character that yields no glyph at all, which the check for index 0 would not
        // notice.
        EXPECT_EQ(glyphs, label.size());
    }
}

} // namespace

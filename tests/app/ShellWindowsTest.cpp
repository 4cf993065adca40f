// Child windows, panes, fonts and the keys of the view: what the main window does with the files
// open in it.

#include "ShellTest.h"
#include "app/ChildFrame.h"
#include "app/SplitBox.h"
#include "app/SplitterWindow.h"
#include "doc/KeloDoc.h"
#include "engine/ColourTable.h"
#include "platform/qt/FontFactory.h"
#include "print/PrintPreview.h"
#include "res/CommandIds.h"
#include "support/EventWaits.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <algorithm>
#include <tuple>

#include <unistd.h>

namespace {

using namespace cmd;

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
// follow the bookmarks of the active window only; so do the panes.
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
    const std::int64_t marked = first->Display().m_pLayout->m_nTopOffset;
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

    // The panes are the active window's, each as wide as at first at least.
    const auto panes = [this] {
        app->Router().UpdateAll();
        QStringList texts;
        for (int i = 0; i < 3; ++i) {
            texts.append(app->MainFrame().IndicatorPane(i)->text());
            EXPECT_GE(app->MainFrame().IndicatorPane(i)->minimumWidth(),
                      app->MainFrame().IndicatorPane(i)->fontMetrics().horizontalAdvance(QStringLiteral("999")));
        }
        return texts;
    };
    // 300 line feeds, 300 × 4 other bytes and 790 digits: 2,290 bytes.
    EXPECT_EQ(panes(), (QStringList{"Line 1", "", "2.2 KiB, 300 lines, Wrap"}));
    app->MainFrame().MdiArea().setActiveSubWindow(app->MainFrame().MdiArea().subWindowList().front());
    ASSERT_EQ(app->ActiveView(), first);
    ASSERT_TRUE(firstPainted.AwaitPaint());
    const QString line = QStringLiteral("Line %1").arg(first->Display().GetTopLine());
    EXPECT_NE(line, "Line 1");
    EXPECT_EQ(panes(), (QStringList{line, "Sel 1 byte at 0x3", "2.2 KiB, 300 lines, Wrap"}));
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

// How many pixels of the image have exactly the colour.
int PixelsOf(const QImage& image, Colour colour)
{
    const QRgb rgb = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

// Dark Colours belongs to one window: Ctrl+Shift+D turns it on there, the
// menu item shows it checked, the window paints light text on the dark table
// while the other stays light, a window opened later starts with it, and the
// print preview of the dark window shows a light page.
TEST_F(ShellTest, DarkColoursIsAFlagOfOneWindowThatNewWindowsTakeOver)
{
    app->MainFrame().show();
    Open(File("lines.txt", "first line\nsecond line\nthird line\n"));
    app->Router().Execute(ID_WINDOW_NEW);
    const auto children = app->MainFrame().Children();
    ASSERT_EQ(children.size(), 2u);
    CKeloView* a = children[0]->ActiveView();
    CKeloView* b = children[1]->ActiveView();
    app->MainFrame().MdiArea().setActiveSubWindow(app->MainFrame().MdiArea().subWindowList()[1]);
    b->setFocus();
    ASSERT_TRUE(AwaitCondition([&] { return b->hasFocus(); }));
    EXPECT_FALSE(State(ID_VIEW_DARK).checked);
    QTest::keyClick(b, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(b->m_bDark);
    EXPECT_FALSE(a->m_bDark);
    EXPECT_TRUE(State(ID_VIEW_DARK).checked);

    const Colour header[] = {ColourTable::Entry(ColourPair::Header, ColourSet::InColour),
                             ColourTable::Entry(ColourPair::Header, ColourSet::Dark)};
    const QImage light = a->viewport()->grab().toImage();
    const QImage dark = b->viewport()->grab().toImage();
    EXPECT_TRUE(b->Display().Dark());
    EXPECT_FALSE(a->Display().Dark());
    EXPECT_GT(PixelsOf(light, header[0]), 0);
    EXPECT_EQ(PixelsOf(light, header[1]), 0);
    EXPECT_EQ(PixelsOf(dark, header[0]), 0);
    EXPECT_GT(PixelsOf(dark, header[1]), 0);
    // The glyphs' strokes are drawn in the light text colour, not in black.
    EXPECT_GT(PixelsOf(dark, ColourTable::kDarkTableText), 0);
    EXPECT_EQ(PixelsOf(dark, 0x000000), 0);

    // The menu turns it off again in the active window only.
    app->Router().Execute(ID_VIEW_DARK);
    EXPECT_FALSE(b->m_bDark);
    EXPECT_FALSE(State(ID_VIEW_DARK).checked);
    app->Router().Execute(ID_VIEW_DARK);
    b->repaint();

    // The page stays light: the preview of the dark window shows the light
    // table's header colour, none of the dark one.
    b->m_bInColour = true;
    app->Router().Execute(ID_FILE_PRINT_PREVIEW);
    auto* preview = qobject_cast<CPrintPreview*>(app->MainFrame().Preview());
    ASSERT_NE(preview, nullptr);
    const QImage page = preview->Pages().grab().toImage();
    EXPECT_GT(PixelsOf(page, header[0]), 0);
    EXPECT_EQ(PixelsOf(page, header[1]), 0);
    QTest::mouseClick(qobject_cast<QPushButton*>(preview->Control(ID_PREVIEW_CLOSE)), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->MainFrame().Preview() == nullptr; }));

    // The next window opens with it.
    Open(File("other.txt", "another file\n"));
    CKeloView* c = app->MainFrame().Children().back()->ActiveView();
    EXPECT_TRUE(c->m_bDark);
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
        std::int64_t selEnd;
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

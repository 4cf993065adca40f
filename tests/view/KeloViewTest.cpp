#include "doc/KeloDoc.h"
#include "engine/ColourTable.h"
#include "engine/LayoutFactory.h"
#include "platform/GlyphTable.h"
#include "platform/LineFeedIndex.h"
#include "platform/TextGridDeviceContext.h"
#include "platform/qt/FontFactory.h"
#include "platform/qt/GlyphCache.h"
#include "platform/qt/QtDeviceContext.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "support/EventWaits.h"
#include "support/FakeViewWindow.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/ElidedLabel.h"
#include "view/FindDialog.h"
#include "view/GotoDialog.h"
#include "view/KeloView.h"
#include "view/LongStep.h"
#include "view/PropertiesDialog.h"
#include "view/ViewGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

QColor Pair(int pair)
{
    const Colour c = ColourTable::Entry(pair, 0);
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

class KeloViewTest : public ::testing::Test {
protected:
    // A view on the file mapped (whatever its size), in Text mode, in a main
    // window with a status bar; the window owns the view.
    CKeloView* ShowMapped(const std::string& path, QMainWindow& frame)
    {
        CKeloDoc::Io io;
        io.mapFrom = 1;
        auto loaded = std::make_unique<CKeloDoc>(feedback, io);
        EXPECT_TRUE(loaded->OnOpenDocument(path));
        doc = loaded.get();
        EXPECT_TRUE(doc->Mapped());
        group = std::make_unique<CViewGroup>(std::move(loaded));
        frame.statusBar(); // made before the first message comes
        auto* shown = new CKeloView(*group, defaults);
        frame.setCentralWidget(shown);
        frame.resize(640, 400);
        shown->OnInitialUpdate();
        frame.show();
        shown->Display().SetMode(DisplayMode::Text);
        return shown;
    }
    // What the status bar says after a paint of the view.
    static std::string MessageAfterAPaint(CKeloView& shown, QMainWindow& frame)
    {
        EXPECT_FALSE(shown.viewport()->grab().isNull());
        QCoreApplication::sendPostedEvents();
        return frame.statusBar()->currentMessage().toStdString();
    }

    // A view on a file with the given bytes, of the given size in pixels.
    CKeloView& Open(const std::string& bytes, QSize size = QSize(640, 400), const std::string& name = "file")
    {
        auto loaded = std::make_unique<CKeloDoc>(feedback);
        EXPECT_TRUE(loaded->OnOpenDocument(dir.Write(name, bytes)));
        doc = loaded.get();
        group = std::make_unique<CViewGroup>(std::move(loaded));
        view = std::make_unique<CKeloView>(*group, defaults);
        view->resize(size);
        view->OnInitialUpdate();
        return *view;
    }

    // Paints the view's viewport into an image, as the screen would show it.
    QImage Paint()
    {
        view->show();
        return view->viewport()->grab().toImage();
    }

    [[nodiscard]] int CellWidth() const { return view->Display().m_nCharWidth; }
    [[nodiscard]] int CellHeight() const { return view->Display().m_nCharHeight; }
    // The colour at the middle left of a cell, away from any glyph stroke.
    QColor CellBackground(const QImage& image, int col, int row)
    {
        return image.pixelColor(col * CellWidth() + 1, row * CellHeight() + 1);
    }
    // Whether the cell holds any dark pixel, that is a drawn glyph.
    bool CellInked(const QImage& image, int col, int row)
    {
        for (int y = row * CellHeight(); y < (row + 1) * CellHeight(); ++y)
            for (int x = col * CellWidth(); x < (col + 1) * CellWidth(); ++x)
                if (image.pixelColor(x, y).lightness() < 150)
                    return true;
        return false;
    }

    TempDir dir;
    CRecordingFeedback feedback;
    ViewDefaults defaults;
    CKeloDoc* doc = nullptr;
    std::unique_ptr<CViewGroup> group;
    std::unique_ptr<CKeloView> view;
};

TEST_F(KeloViewTest, CellsAreMeasuredFromZeroInTheScreenFont)
{
    Open("hello\n");
    Paint();
    const QFontMetrics metrics(view->ScreenFont());
    EXPECT_EQ(CellWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
    EXPECT_EQ(CellHeight(), metrics.height());
    const QRect viewport = view->viewport()->rect();
    EXPECT_EQ(view->Display().m_nVisibleCols, (viewport.width() + CellWidth() - 1) / CellWidth());
    EXPECT_EQ(view->Display().m_nVisibleRows, (viewport.height() + CellHeight() - 1) / CellHeight());
}

TEST_F(KeloViewTest, HexModeShowsHeaderGutterAndByteBlocks)
{
    std::string bytes(2048, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    Open(bytes, QSize(900, 700));
    ASSERT_EQ(view->Display().m_nMode, DisplayMode::Hex);
    const QImage image = Paint();
    const auto& layout = *view->Display().m_pLayout;
    const int w = layout.m_nRowWidth;
    // Cells that hold blanks: the header's first, the blank after a byte's digits.
    EXPECT_EQ(CellBackground(image, 0, 0), Pair(ColourPair::Header));
    const int gutter = layout.m_columns.back()->m_nStart;
    EXPECT_EQ(CellBackground(image, gutter, 1), Pair(ColourPair::Gutter));
    EXPECT_EQ(CellBackground(image, 9, 1), Pair(ColourPair::HexBlock));
    // The first row wholly inside bytes 256-511 is white, in both data columns.
    const int whiteRow = 1 + (256 + w - 1) / w;
    const int charStart = layout.m_columns[3]->m_nStart;
    EXPECT_EQ(CellBackground(image, 9, whiteRow), Pair(ColourPair::White));
    EXPECT_EQ(CellBackground(image, charStart + 0x20 % w, 1 + 0x20 / w), Pair(ColourPair::CharBlock)); // a blank
    EXPECT_EQ(CellBackground(image, 6, 1), Pair(ColourPair::Header));
}

TEST_F(KeloViewTest, TextAndWrapModesStripeTheirLines)
{
    Open("first line\nsecond line\nthird line\n");
    for (const auto& [mode, even] :
         {std::pair{DisplayMode::Text, ColourPair::Bookmark}, std::pair{DisplayMode::Wrap, ColourPair::WrapLine}}) {
        view->Display().SetMode(mode);
        const QImage image = Paint();
        EXPECT_EQ(CellBackground(image, 20, 1), Pair(ColourPair::White));
        EXPECT_EQ(CellBackground(image, 20, 2), Pair(even));
        EXPECT_EQ(CellBackground(image, 20, 3), Pair(ColourPair::White));
        EXPECT_EQ(CellBackground(image, 20, 5), Pair(ColourPair::Gutter)); // past the end
        EXPECT_TRUE(CellInked(image, 7, 1));                               // 'f'
    }
}

TEST_F(KeloViewTest, NulIsVisibleUnlessHidden)
{
    Open(std::string("A\0B", 3) + std::string(20, '\0'));
    view->Display().SetMode(DisplayMode::Raw);
    const int nulCell = 7 + 1;
    QImage image = Paint();
    EXPECT_TRUE(CellInked(image, 7, 1));
    EXPECT_TRUE(CellInked(image, nulCell, 1));
    view->m_bHideNulls = true;
    view->InvalidateAll();
    image = Paint();
    EXPECT_TRUE(CellInked(image, 7, 1));
    EXPECT_FALSE(CellInked(image, nulCell, 1));
}

TEST_F(KeloViewTest, TextIsBlackWhateverThePalette)
{
    Open("MMMM\n");
    QPalette dark = view->palette();
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::yellow);
    view->setPalette(dark);
    const QImage image = Paint();
    int black = 0;
    for (int y = CellHeight(); y < 2 * CellHeight(); ++y)
        for (int x = 7 * CellWidth(); x < 11 * CellWidth(); ++x)
            black += image.pixelColor(x, y).lightness() < 60;
    EXPECT_GT(black, 10);
}

TEST_F(KeloViewTest, TheDefaultFontsHoldEveryGlyphOfTheTable)
{
    for (const char* face : {"Courier New", "Courier"}) {
        const CGlyphCache& cache = *CGlyphCache::For(MakePointFont(face, 90, 96));
        for (int b = 0; b < 256; ++b) {
            const char32_t cp = GlyphTable::CodePoint(static_cast<unsigned char>(b));
            if (cp == U' ' || cp == U'\u00A0')
                continue;
            EXPECT_GE(cache.Of(static_cast<unsigned char>(b)).font, 0) << face << " byte " << b;
        }
    }
}

TEST_F(KeloViewTest, ANewViewTakesTheSettingsTheLastPaintedViewWroteBack)
{
    Open("abc");
    EXPECT_EQ(view->m_strScreenFace, QStringLiteral("Courier New"));
    EXPECT_EQ(view->m_nScreenSize, 90);
    EXPECT_EQ(view->m_strPrinterFace, QStringLiteral("Courier"));
    EXPECT_EQ(view->m_nPrinterSize, 100);
    view->m_nScreenSize = 140;
    view->m_bHideNulls = true;
    EXPECT_EQ(defaults.m_nScreenSize, 90); // not written back before it is painted
    Paint();
    EXPECT_EQ(defaults.m_nScreenSize, 140);
    CKeloView second(*group, defaults);
    second.OnInitialUpdate();
    EXPECT_EQ(second.m_nScreenSize, 140);
    EXPECT_TRUE(second.m_bHideNulls);
    EXPECT_EQ(second.Display().m_pos, (DisplayPosition{})); // and starts at the top
}

std::string Lines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "line number " + std::to_string(i) + "\n";
    return s;
}

TEST_F(KeloViewTest, ScrollBarsDriveTheScrollCodes)
{
    Open(Lines(1000));
    view->Display().SetMode(DisplayMode::Text);
    Paint();
    CFileDisplay& display = view->Display();
    const int dataRows = display.m_pLayout->m_nRows - 1;
    QScrollBar& bar = *view->verticalScrollBar();
    EXPECT_EQ(bar.pageStep(), dataRows);

    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(display.m_pos.nLine, 2);
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(display.m_pos.nLine, 2 + dataRows);
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(display.m_pos.nLine, 1);
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(display.m_pos.nOffset, display.m_pLayout->MaxTop());
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(display.m_pos.nOffset, 0);

    // Dragging the thumb: the top follows it and the shift goes back to 0.
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(display.m_pos.nShift, 8);
    Paint();
    bar.setSliderDown(true);
    bar.setSliderPosition(100);
    EXPECT_EQ(display.m_pos.nLine, 101);
    EXPECT_EQ(display.m_pos.nShift, 0);
    bar.setSliderDown(false);
    Paint();
    EXPECT_EQ(bar.value(), 100); // set from the layout, without scrolling again
    EXPECT_EQ(display.m_pos.nLine, 101);
}

// The thumb dragged to the end of the bar shows the end of the file: the top
// the layout allows last, whatever the mode.
TEST_F(KeloViewTest, TheThumbAtTheEndShowsTheLargestTop)
{
    Open(Lines(1000));
    for (DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        view->Display().SetMode(mode);
        Paint();
        QScrollBar& bar = *view->verticalScrollBar();
        bar.setSliderDown(true);
        bar.setSliderPosition(bar.maximum());
        bar.setSliderDown(false);
        Paint();
        const CLineLayout& layout = *view->Display().m_pLayout;
        DisplayPosition last = view->Display().m_pos;
        auto probe = MakeLayout(mode, doc->Data(), doc->Length());
        probe->SetTabSize(8);
        probe->SetGeometry(layout.m_nVisibleCols, layout.m_nVisibleRows, 1, 1);
        probe->Build(last);
        probe->MoveToEnd(last);
        probe->Build(last);
        EXPECT_EQ(view->Display().m_pos.nOffset, last.nOffset) << static_cast<int>(mode);
        EXPECT_EQ(bar.value(), bar.maximum()) << static_cast<int>(mode);
    }
}

// The centre of a cell of the viewport, in pixels.
QPoint CellCentre(const CKeloView& view, int col, int row)
{
    const CFileDisplay& display = view.Display();
    return QPoint(col * display.m_nCharWidth + display.m_nCharWidth / 2,
                  row * display.m_nCharHeight + display.m_nCharHeight / 2);
}

// Real mouse events: a click selects a byte, a drag from right to left selects
// the bytes between in file order, and Copy puts exactly those bytes on the
// clipboard, however they look on the screen.
TEST_F(KeloViewTest, TheMouseSelectsBytesAndCopyTakesThemAsTheyAre)
{
    const std::string bytes("ab\0\r\n\xff\xe9z", 8);
    Open(bytes);
    view->Display().SetMode(DisplayMode::Hex);
    Paint();
    QWidget* port = view->viewport();
    const int chars = view->Display().m_pLayout->m_columns[3]->m_nStart;
    QTest::mouseClick(port, Qt::LeftButton, {}, CellCentre(*view, chars + 2, 1));
    view->OnCommand(cmd::ID_EDIT_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain"), QByteArray("\0", 1));

    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(*view, chars + 6, 1));
    QTest::mouseMove(port, CellCentre(*view, chars + 4, 1));
    // A second press while the button is held starts nothing new.
    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(*view, chars + 7, 1));
    QTest::mouseMove(port, CellCentre(*view, chars + 1, 1));
    QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(*view, chars + 1, 1));
    EXPECT_FALSE(view->m_bDragging);
    view->OnCommand(cmd::ID_EDIT_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain"), QByteArray("b\0\r\n\xff\xe9", 6));

    // The selection shows on the hex digits too.
    const QImage image = Paint();
    const QColor selected = Pair(ColourPair::FirstHighlight + 1);
    const auto mostlySelected = [&](int col) {
        int hits = 0;
        for (int y = CellHeight(); y < 2 * CellHeight(); ++y)
            for (int x = col * CellWidth(); x < (col + 1) * CellWidth(); ++x)
                hits += image.pixelColor(x, y) == selected;
        return hits * 2 > CellWidth() * CellHeight();
    };
    EXPECT_TRUE(mostlySelected(7 + 3 * 1));     // the hex digits of byte 1
    EXPECT_TRUE(mostlySelected(7 + 3 * 6 + 1)); // of byte 6
    EXPECT_TRUE(mostlySelected(chars + 1));
    EXPECT_FALSE(mostlySelected(7)); // byte 0 is not selected
    EXPECT_FALSE(mostlySelected(chars + 7));

    // A press on the gutter selects nothing, and Copy is off.
    QTest::mouseClick(port, Qt::LeftButton, {}, CellCentre(*view, view->Display().m_nVisibleCols - 1, 1));
    CCommandUI copy;
    copy.id = cmd::ID_EDIT_COPY;
    ASSERT_TRUE(view->OnUpdateCommand(copy));
    EXPECT_FALSE(copy.enabled);
}

TEST_F(KeloViewTest, TheToolTipDescribesTheByteUnderThePointer)
{
    Open(std::string(26, '.') + "A\n");
    view->Display().SetMode(DisplayMode::Raw);
    Paint();
    const QPoint at = CellCentre(*view, 7 + 26, 1);
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Offset 26 bytes (hex 1a) Char 65 (hex 41) Row 2 Col 34");
    EXPECT_TRUE(QToolTip::isVisible());
    const QPoint gutter = CellCentre(*view, view->Display().m_nVisibleCols - 1, 1);
    QHelpEvent none(QEvent::ToolTip, gutter, view->viewport()->mapToGlobal(gutter));
    QApplication::sendEvent(view->viewport(), &none);
    // The tip hides on a timer of its own.
    EXPECT_TRUE(AwaitCondition([] { return !QToolTip::isVisible(); }));
}

// A clipboard that holds a marker of the test's own, to see that nothing
// replaced it.
void SetClipboardMarker()
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), QByteArray("marker"));
    QGuiApplication::clipboard()->setMimeData(mime);
}
bool ClipboardHoldsMarker()
{
    return QGuiApplication::clipboard()->mimeData()->data("text/plain") == QByteArray("marker");
}

// Runs a command of the view whose modal dialog `answer` then works with,
// through real key events.
void WithDialog(CKeloView& view, int id, const std::function<void(QDialog&)>& answer)
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
        answered = true;
    });
    view.OnCommand(id);
    EXPECT_TRUE(answered);
}

TEST_F(KeloViewTest, TheFindDialogShowsTheBytesItSearchesFor)
{
    Open("xx Hi there, Hi\n");
    view->Display().SetMode(DisplayMode::Raw);
    Paint();
    WithDialog(*view, cmd::ID_EDIT_FIND, [](QDialog& dialog) {
        auto* what = dialog.findChild<QLineEdit*>(QStringLiteral("findWhat"));
        auto* binary = dialog.findChild<QLineEdit*>(QStringLiteral("binary"));
        ASSERT_TRUE(what && binary);
        // The pattern's field takes the keys: it, or the box of past patterns it stands in.
        EXPECT_EQ(dialog.focusWidget(), what->focusProxy() ? what->focusProxy() : what);
        QTest::keyClicks(what, QStringLiteral("Hi"));
        EXPECT_EQ(binary->text(), "48 69");
        QTest::keyClicks(binary, QStringLiteral(" 00")); // changes nothing searched
        QTest::keyClick(what, Qt::Key_Return);           // Enter is Next
    });
    EXPECT_EQ(view->Display().GetPattern(), "Hi");
    EXPECT_EQ(view->Display().m_nFoundOffset, 3);
    EXPECT_TRUE(view->Display().GetSearchOptions().forward);

    // Escape and Cancel change nothing; the dialog opens on the pattern.
    WithDialog(*view, cmd::ID_EDIT_FIND, [](QDialog& dialog) {
        auto* what = dialog.findChild<QLineEdit*>(QStringLiteral("findWhat"));
        EXPECT_EQ(what->text(), "Hi");
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("binary"))->text(), "48 69");
        QTest::keyClicks(what, QStringLiteral("xyz"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(view->Display().GetPattern(), "Hi");
    EXPECT_EQ(view->Display().m_nFoundOffset, 3);
    view->OnCommand(cmd::IDC_FIND_NEXT);
    EXPECT_EQ(view->Display().m_nFoundOffset, 13);
    view->OnCommand(cmd::IDC_FIND_PREVIOUS);
    EXPECT_EQ(view->Display().m_nFoundOffset, 3);
}

// A regular expression that does not compile is said in the dialog, which
// stays open; one that does finds its hit, of its own length. The patterns
// of past searches are there to choose from, and each search adds its own.
TEST_F(KeloViewTest, TheFindDialogTakesRegularExpressionsAndOffersPastPatterns)
{
    Open("xx Hi there, Hello\n");
    view->Display().SetMode(DisplayMode::Raw);
    Paint();
    std::vector<std::string> remembered;
    defaults.m_findHistory = {"there", "xx"};
    defaults.m_rememberPattern = [&](const std::string& pattern) { remembered.push_back(pattern); };
    WithDialog(*view, cmd::ID_EDIT_FIND, [](QDialog& dialog) {
        auto* what = dialog.findChild<QLineEdit*>(QStringLiteral("findWhat"));
        auto* regex = dialog.findChild<QCheckBox*>(QStringLiteral("regex"));
        auto* error = dialog.findChild<QLabel*>(QStringLiteral("patternError"));
        ASSERT_TRUE(what && regex && error);
        // Alt+X checks the box at once: the Enter right after it searches
        // for a regular expression.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(what, QStringLiteral("H(e"));
        QTest::keyClick(what, Qt::Key_X, Qt::AltModifier);
        EXPECT_TRUE(regex->isChecked());
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(error->isHidden());
        EXPECT_TRUE(error->text().startsWith(QString::fromUtf8(res::kFindBadPattern.data())))
            << error->text().toStdString();
        what->clear();
        QTest::keyClicks(what, QStringLiteral("He(l+)o"));
        QTest::keyClick(what, Qt::Key_Return);
    });
    EXPECT_EQ(view->Display().m_nFoundOffset, 13);
    EXPECT_EQ(view->Display().m_nFoundLength, 5);
    EXPECT_TRUE(view->Display().GetSearchOptions().regex);

    WithDialog(*view, cmd::ID_EDIT_FIND, [](QDialog& dialog) {
        auto* history = dialog.findChild<QComboBox*>(QStringLiteral("history"));
        ASSERT_TRUE(history);
        ASSERT_EQ(history->count(), 2);
        EXPECT_EQ(history->itemText(0), "there");
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("regex"))->isChecked());
        dialog.findChild<QCheckBox*>(QStringLiteral("regex"))->setChecked(false);
        history->activated(1);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("binary"))->text(), "78 78");
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("findWhat")), Qt::Key_Return);
    });
    EXPECT_EQ(view->Display().GetPattern(), "xx");
    EXPECT_EQ(remembered, (std::vector<std::string>{"He(l+)o", "xx"}));
}

// A pattern typed again, letter by letter, as it stands in the history: the
// line's completion from the history must not make the search forget it.
TEST_F(KeloViewTest, APatternTypedAsItStandsInTheHistoryIsSearchedFor)
{
    Open("xx Hi there, Hello\n");
    view->Display().SetMode(DisplayMode::Raw);
    Paint();
    defaults.m_findHistory = {"Hello", "there"};
    for (const char* typed : {"Hello", "there", "Hi"}) {
        WithDialog(*view, cmd::ID_EDIT_FIND, [&](QDialog& dialog) {
            auto* what = dialog.findChild<QLineEdit*>(QStringLiteral("findWhat"));
            ASSERT_TRUE(what);
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            what->clear();
            QTest::keyClicks(what, QString::fromLatin1(typed));
            QTest::keyClick(what, Qt::Key_Return);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "Enter did not search for " << typed;
                dialog.reject();
            }
        });
        EXPECT_EQ(view->Display().GetPattern(), typed);
        EXPECT_EQ(view->Display().m_nFoundLength, static_cast<std::int64_t>(std::strlen(typed))) << typed;
    }
}

// A regular expression that spends the matcher's limit stops the search
// with a word on the status bar; nothing moves and nothing ends.
TEST_F(KeloViewTest, ARegularExpressionTooHardToMatchStopsTheSearch)
{
    QMainWindow frame;
    frame.statusBar();
    Open(std::string(200000, 'a') + "b\n");
    view->setParent(&frame);
    frame.setCentralWidget(view.release());
    CKeloView* shown = qobject_cast<CKeloView*>(frame.centralWidget());
    frame.show();
    shown->Display().SetSearchOptions({true, false, true});
    shown->Display().SetPattern("(a|aa)+$");
    const DisplayPosition top = shown->Display().m_pos;
    shown->OnCommand(cmd::IDC_FIND_NEXT);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(frame.statusBar()->currentMessage().startsWith(QString::fromUtf8(res::kSearchTooHard.data())))
        << frame.statusBar()->currentMessage().toStdString();
    EXPECT_EQ(shown->Display().m_pos, top);
}

// While the current hit is on view the status bar gives its number among all
// the hits, counted between events ("+" until the count is done), and every
// other hit on view is drawn in a lighter colour than the current one.
TEST_F(KeloViewTest, TheStatusBarNumbersTheCurrentHitAmongAllOfThem)
{
    std::string lines;
    for (int i = 0; i < 60000; ++i)
        lines += i % 40 == 0 ? "a needle and a needle\n" : "hay hay hay\n";
    QMainWindow frame;
    CKeloView* shown = ShowMapped(dir.Write("hay", lines), frame);
    shown->Display().SetSearchOptions({true, false, false});
    shown->Display().SetPattern("needle");
    shown->OnCommand(cmd::IDC_FIND_NEXT);
    // Nothing is counted before the events run.
    EXPECT_EQ(MessageAfterAPaint(*shown, frame), "hit ? of 0+");
    const auto told = [&] {
        QCoreApplication::sendPostedEvents();
        return frame.statusBar()->currentMessage().toStdString();
    };
    ASSERT_TRUE(AwaitCondition([&] { return told() == "hit 1 of 3,000"; })) << told();
    shown->OnCommand(cmd::IDC_FIND_NEXT);
    EXPECT_EQ(MessageAfterAPaint(*shown, frame), "hit 2 of 3,000");
    // The current hit is red, the other one on its line amber.
    const QImage image = shown->viewport()->grab().toImage();
    const CFileDisplay& display = shown->Display();
    const int text = display.m_pLayout->m_columns[1]->m_nStart;
    const auto background = [&](int cell) {
        return image.pixelColor(cell * display.m_nCharWidth + 1, display.m_nCharHeight + 1);
    };
    EXPECT_EQ(background(text + 2), Pair(ColourPair::OtherHit));
    EXPECT_EQ(background(text + 15), Pair(ColourPair::FirstHighlight));
    EXPECT_NE(background(text + 10), Pair(ColourPair::OtherHit));
    // Away from the hit the status bar says nothing of it.
    shown->Display().VScroll(ScrollCode::Bottom, 0);
    EXPECT_EQ(MessageAfterAPaint(*shown, frame), "");
}

// A pattern given to the dialog and left as it was keeps its bytes, even
// when they are not UTF-8.
TEST_F(KeloViewTest, FindNextMarkedTakesTheSelectionUpToItsFirstNul)
{
    Open(std::string("\xe9t\xe9\0 ... \xe9t\xe9\0", 13));
    view->Display().SetMode(DisplayMode::Raw);
    Paint();
    view->Display().m_nSelAnchor = 0;
    view->Display().m_nSelEnd = 4;
    view->OnCommand(cmd::ID_EDIT_FIND_NEXT_MARKED);
    EXPECT_EQ(view->Display().GetPattern(), "\xe9t\xe9");
    EXPECT_EQ(view->Display().m_nFoundOffset, 9);
    WithDialog(*view, cmd::ID_EDIT_FIND, [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("binary"))->text(), "e9 74 e9");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(view->Display().GetPattern(), "\xe9t\xe9");
    EXPECT_EQ(CFindDlg::ToHexText(std::string("\0\xff", 2)), "00 ff");
    EXPECT_EQ(CFindDlg::ToHexText(""), "");
}

// With UTF-8 Text on, the mouse and the Shift arrows select whole
// characters, the highlight covers them, and Copy takes exactly their bytes;
// with it off, the same strokes take bytes.
TEST_F(KeloViewTest, Utf8TextSelectsAndCopiesWholeCharacters)
{
    const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";  // two ideographs, two cells each
    const std::string hebrew = "\xd7\xa9\xd7\x9c\xd7\x95"; // three letters, a cell each
    Open("x" + nihon + "y\n" + hebrew + "\n");
    view->OnCommand(cmd::ID_VIEW_UTF8);
    view->Display().SetMode(DisplayMode::Wrap);
    Paint();
    ASSERT_TRUE(view->Display().Utf8());
    QWidget* port = view->viewport();
    const int text = view->Display().m_pLayout->m_columns[1]->m_nStart;
    const auto drag = [&](int fromCell, int toCell, int row) {
        QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(*view, text + fromCell, row));
        QTest::mouseMove(port, CellCentre(*view, text + toCell, row));
        QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(*view, text + toCell, row));
    };
    const auto copied = [&] {
        view->OnCommand(cmd::ID_EDIT_COPY);
        const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data("text/plain");
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    };
    // A cell is highlighted when much of it shows the selection's colour
    // between the strokes of its glyph.
    const QColor selected = Pair(ColourPair::FirstHighlight + 1);
    const auto highlighted = [&](int firstCell, int cells, int row) {
        const QImage image = Paint();
        std::string shown;
        for (int cell = 0; cell < 8; ++cell) {
            int hits = 0;
            for (int y = row * CellHeight(); y < (row + 1) * CellHeight(); ++y)
                for (int x = (text + cell) * CellWidth(); x < (text + cell + 1) * CellWidth(); ++x)
                    hits += image.pixelColor(x, y) == selected;
            shown += hits * 4 > CellWidth() * CellHeight() ? '#' : '.';
        }
        return shown == std::string(static_cast<size_t>(firstCell), '.') +
                            std::string(static_cast<size_t>(cells), '#') +
                            std::string(static_cast<size_t>(8 - firstCell - cells), '.')
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "cells " << shown;
    };

    drag(1, 3, 1); // from the first ideograph's first cell to the second's first
    EXPECT_EQ(copied(), nihon);
    EXPECT_TRUE(highlighted(1, 4, 1));
    drag(4, 2, 1); // from the second's last cell back to the first's last
    EXPECT_EQ(copied(), nihon);
    EXPECT_TRUE(highlighted(1, 4, 1));
    drag(2, 0, 2); // three Hebrew letters, right to left
    EXPECT_EQ(copied(), hebrew);
    EXPECT_TRUE(highlighted(0, 3, 2));

    // Shift+Right and Shift+Left step over characters.
    QTest::mouseClick(port, Qt::LeftButton, {}, CellCentre(*view, text + 1, 1));
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied(), nihon);
    EXPECT_TRUE(highlighted(1, 4, 1));
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(copied(), "x\xe6\x97\xa5");
    EXPECT_TRUE(highlighted(0, 3, 1));

    // Off: the strokes take bytes, one cell each.
    view->OnCommand(cmd::ID_VIEW_UTF8);
    Paint();
    ASSERT_FALSE(view->Display().Utf8());
    drag(1, 3, 1);
    EXPECT_EQ(copied(), "\xe6\x97\xa5");
    EXPECT_TRUE(highlighted(1, 3, 1));
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied(), "\xe6\x97\xa5\xe6");
}

TEST_F(KeloViewTest, GotoReadsNumbersAsTheCLibraryDoes)
{
    const std::pair<const char*, std::int64_t> cases[] = {{"0x10", 16},
                                                          {"0X1f", 31},
                                                          {"010", 8},
                                                          {"08", 0},
                                                          {" 12abc", 12},
                                                          {"", 0},
                                                          {"-7", -7},
                                                          {"99999999999", 99999999999},
                                                          {"-99999999999", -99999999999},
                                                          {"99999999999999999999", INT64_MAX},
                                                          {"-99999999999999999999", INT64_MIN},
                                                          {"+5", 5},
                                                          {"abc", 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(CGotoDlg::NumberOf(QString::fromLatin1(text)), number) << text;
}

// Line numbers in Text and Wrap mode, row indexes in Raw and Hex mode.
TEST_F(KeloViewTest, GotoMovesByTheUnitOfTheMode)
{
    std::string text;
    for (int i = 1; i <= 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    Open(text);
    struct Case {
        DisplayMode mode;
        const char* typed;
        std::int64_t line; // the top's line number after the jump, 0 to skip
        std::int64_t offset;
    };
    const std::int64_t line16 = static_cast<std::int64_t>(text.find("line 16\n"));
    const std::int64_t line12 = static_cast<std::int64_t>(text.find("line 12\n"));
    const Case cases[] = {
        {DisplayMode::Text, "0x10", 16, line16},
        {DisplayMode::Text, "010", 8, -1},
        {DisplayMode::Text, "08", 1, 0},
        {DisplayMode::Text, " 12abc", 12, line12},
        {DisplayMode::Text, "", 1, 0},
        {DisplayMode::Text, "-7", 1, 0},
        {DisplayMode::Wrap, "0x10", 16, line16},
        {DisplayMode::Wrap, "-7", 1, 0},
        {DisplayMode::Raw, "3", 0, -1},
        {DisplayMode::Raw, "-7", 1, 0},
        {DisplayMode::Hex, "", 1, 0},
    };
    for (const Case& c : cases) {
        view->Display().SetMode(c.mode);
        view->Display().m_pos = {0, 0, 1};
        Paint();
        WithDialog(*view, cmd::ID_EDIT_GOTO, [&](QDialog& dialog) {
            auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("line"));
            EXPECT_EQ(line->text(), "1");
            line->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(line, Qt::Key_Return);
        });
        Paint();
        const DisplayPosition& pos = view->Display().m_pos;
        if (c.line > 0) {
            EXPECT_EQ(pos.nLine, c.line) << c.typed;
        }
        if (c.offset >= 0) {
            EXPECT_EQ(pos.nOffset, c.offset) << c.typed;
        }
    }
    // Raw: row 3 starts at 3 rows' worth of bytes.
    view->Display().SetMode(DisplayMode::Raw);
    view->Display().m_pos = {0, 0, 1};
    Paint();
    view->Display().GotoLine(3);
    EXPECT_EQ(view->Display().m_pos.nOffset, 3 * view->Display().m_pLayout->m_nRowWidth);
    view->Display().GotoLine(99999999);
    EXPECT_EQ(view->Display().m_pos.nOffset, view->Display().m_pLayout->MaxTop());
}

// Typed into the dialog on lines that wrap: a number puts its line's start at
// the top in Text and Wrap mode alike, from a top inside a wrapped line too;
// 1, 0, a negative number and text that is no number give the file's start.
TEST_F(KeloViewTest, GotoPutsTheLineTypedAtTheTopWhereLinesWrap)
{
    std::string text;
    std::vector<std::int64_t> lineStarts;
    for (int i = 1; i <= 400; ++i) {
        lineStarts.push_back(static_cast<std::int64_t>(text.size()));
        text += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(60 + (i % 3) * 70), '=') + "\n";
    }
    Open(text);
    const std::int64_t insideLine29 = lineStarts[28] + 100; // of 208 bytes
    struct Case {
        const char* typed;
        std::int64_t line; // whose start comes to the top
    };
    const Case cases[] = {{"50", 50}, {"0x10", 16}, {"300", 300}, {"1", 1},   {"0", 1},
                          {"-7", 1},  {"abc", 1},   {"", 1},      {"30", 30}, {"29", 29}};
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Wrap}) {
        view->Display().SetMode(mode);
        for (const std::int64_t top : {std::int64_t{0}, insideLine29}) {
            for (const Case& c : cases) {
                view->Display().m_pos = {top, 0, top == 0 ? 1 : 29};
                Paint();
                WithDialog(*view, cmd::ID_EDIT_GOTO, [&](QDialog& dialog) {
                    auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("line"));
                    line->setText(QString::fromLatin1(c.typed));
                    QTest::keyClick(line, Qt::Key_Return);
                });
                Paint();
                const std::string what = std::string(mode == DisplayMode::Text ? "Text" : "Wrap") + " from " +
                                         std::to_string(top) + ", typed '" + c.typed + "'";
                EXPECT_EQ(view->Display().m_pos.nOffset, lineStarts[static_cast<size_t>(c.line - 1)]) << what;
                EXPECT_EQ(view->Display().GetTopLine(), c.line) << what;
            }
        }
    }
    // Far beyond the end: the largest top, as scrolling to the end gives it.
    view->Display().SetMode(DisplayMode::Wrap);
    Paint();
    WithDialog(*view, cmd::ID_EDIT_GOTO, [&](QDialog& dialog) {
        auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("line"));
        line->setText(QStringLiteral("99999"));
        QTest::keyClick(line, Qt::Key_Return);
    });
    Paint();
    const std::int64_t reached = view->Display().m_pos.nOffset;
    view->Display().VScroll(ScrollCode::Bottom, 0);
    Paint();
    EXPECT_EQ(reached, view->Display().m_pos.nOffset);
    EXPECT_GT(reached, lineStarts[300]);
}

// The path shows as the characters of its name on one line: its control
// bytes as escapes, and what looks like markup as itself.
// Go to Offset: decimal, hex and steps from the top; text that names no
// byte is said in the dialog, which stays open, and nothing moves.
TEST_F(KeloViewTest, GoToOffsetShowsTheBytesRowAndSaysWhyTextNamesNoByte)
{
    Open(std::string(4000, '.'));
    view->Display().SetMode(DisplayMode::Hex);
    Paint();
    const std::int64_t w = view->Display().m_pLayout->m_nRowWidth;
    struct Typed {
        const char* text;
        const char* error; // a piece of the message, or null where it goes
        std::int64_t offset;
    };
    const Typed typed[] = {
        {"12zz", "not an offset", -1},
        {"", "enter an offset", -1},
        {"4000", "past the end of the file (4,000 bytes)", -1},
        {"-1", "before the start", -1},
        {"99999999999999999999", "too large", -1},
        {" 0x3e8 ", nullptr, 1000},
        {"+0x10", nullptr, 1000 / w * w + 16},            // from the top row's first byte
        {"-1", nullptr, (1000 / w * w + 16) / w * w - 1}, // the top is now the row of the last jump
        {"3999", nullptr, 3999},
    };
    for (const Typed& t : typed) {
        const DisplayPosition before = view->Display().m_pos;
        const std::int64_t top = view->Display().TopRowFirstByte();
        bool stayed = false;
        WithDialog(*view, cmd::ID_EDIT_GOTO_OFFSET, [&](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("offset"));
            auto* error = dialog.findChild<QLabel*>(QStringLiteral("offsetError"));
            ASSERT_TRUE(field && error);
            EXPECT_EQ(field->text(), QStringLiteral("0x") + QString::number(top, 16)) << t.text;
            field->setText(QString::fromLatin1(t.text));
            QTest::keyClick(field, Qt::Key_Return);
            stayed = dialog.isVisible();
            if (t.error) {
                EXPECT_TRUE(stayed) << t.text;
                EXPECT_FALSE(error->isHidden()) << t.text;
                EXPECT_TRUE(error->text().contains(QString::fromLatin1(t.error))) << error->text().toStdString();
                dialog.reject();
            }
        });
        Paint();
        if (t.error) {
            EXPECT_EQ(view->Display().m_pos, before) << t.text;
            continue;
        }
        EXPECT_FALSE(stayed) << t.text;
        EXPECT_EQ(view->Display().m_nSelAnchor, t.offset) << t.text;
        EXPECT_EQ(view->Display().m_nSelEnd, t.offset) << t.text;
        // The byte's row is at the top, or on view where the top is the largest.
        const std::int64_t shownTop = view->Display().TopRowFirstByte();
        if (t.offset / w * w <= view->Display().m_pLayout->MaxTop()) {
            EXPECT_EQ(shownTop, t.offset / w * w) << t.text;
        } else {
            EXPECT_EQ(view->Display().m_pos.nOffset, view->Display().m_pLayout->MaxTop()) << t.text;
        }
    }
}

// Shift with the arrows and the page keys, as real key presses; Select All;
// a copy past 64 MiB asks first and No copies nothing; Copy as Hex.
TEST_F(KeloViewTest, TheKeysSelectByRowsAndPagesAndALargeCopyAsksFirst)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(1000 + i) + "\n"; // 10 bytes a line
    Open(text);
    view->Display().SetMode(DisplayMode::Text);
    Paint();
    CFileDisplay& display = view->Display();
    const int dataRows = display.m_pLayout->m_nRows - 1;
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier); // starts on the top row's first byte
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(display.m_nSelAnchor, 0);
    EXPECT_EQ(display.m_nSelEnd, 11);
    QTest::keyClick(view.get(), Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(display.m_nSelEnd, 11 + 10 * dataRows);
    Paint();
    EXPECT_GT(display.TopRowFirstByte(), 0); // scrolled with the free end
    QTest::keyClick(view.get(), Qt::Key_PageUp, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(display.m_nSelEnd, 1);
    Paint();
    EXPECT_EQ(display.TopRowFirstByte(), 0);
    view->OnCommand(cmd::ID_EDIT_COPY_HEX);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain"), QByteArray("6c 69"));
    view->OnCommand(cmd::ID_EDIT_SELECT_ALL);
    view->OnCommand(cmd::ID_EDIT_COPY);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(), text);

    // 64 MiB copy without a question; a byte more asks.
    const std::int64_t limit = std::int64_t{64} << 20;
    view.reset(); // before the group it belongs to
    Open(std::string(static_cast<size_t>(limit + 1), 'z'));
    Paint();
    std::vector<QString> asked;
    bool answer = false;
    view->SetQuestion([&](QWidget*, const QString&, const QString& question) {
        asked.push_back(question);
        return answer;
    });
    const auto clipboardSize = [] { return QGuiApplication::clipboard()->mimeData()->data("text/plain").size(); };
    view->Display().m_nSelAnchor = 0;
    view->Display().m_nSelEnd = limit - 1;
    view->OnCommand(cmd::ID_EDIT_COPY);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(clipboardSize(), limit);
    SetClipboardMarker();
    view->OnCommand(cmd::ID_EDIT_SELECT_ALL);
    for (const int id : {cmd::ID_EDIT_COPY, cmd::ID_EDIT_COPY_HEX}) {
        view->OnCommand(id);
        EXPECT_TRUE(ClipboardHoldsMarker()) << id; // No copies nothing
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("67,108,865 bytes"))) << asked[0].toStdString();
    answer = true;
    view->OnCommand(cmd::ID_EDIT_COPY);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(clipboardSize(), limit + 1);
}

TEST_F(KeloViewTest, PropertiesShowThePathAsItIs)
{
    CFileStatus status;
    status.m_szFullName = "/tmp/<i>lean</i> two\nlines\x1b[31m";
    CPropertiesDlg dialog;
    dialog.SetFileStatus(status);
    dialog.show();
    auto* path = dialog.findChild<QLabel*>(QStringLiteral("path"));
    ASSERT_NE(path, nullptr);
    const QString shown = "/tmp/<i>lean</i> two\\nlines\\x1b[31m";
    EXPECT_EQ(path->text(), shown);
    // Shown as markup, the tags would take no room and the words would be italic.
    EXPECT_GE(path->sizeHint().width(), path->fontMetrics().horizontalAdvance(shown));
    EXPECT_LT(path->sizeHint().height(), 2 * path->fontMetrics().lineSpacing());
}

// A path far wider than the screen is cut in the middle to the dialog's
// width: the dialog and its buttons stay on the screen, the tool tip holds
// the whole path, and what is selected and copied of it is whole.
TEST_F(KeloViewTest, PropertiesCutALongPathInTheMiddle)
{
    std::string path;
    for (int folder = 0; path.size() < 380; ++folder)
        path += "/folder-" + std::to_string(folder);
    path += "/" + std::string(399 - path.size() - 5, 'n') + ".txt";
    ASSERT_EQ(path.size(), 399u);
    const QString whole = QString::fromStdString(path);
    CFileStatus status;
    status.m_szFullName = path;
    CPropertiesDlg dialog;
    dialog.SetFileStatus(status);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().width() << " pixels wide";
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    for (const QPushButton* button : buttons)
        EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            << button->text().toStdString() << " is off the screen";

    auto* label = dialog.findChild<CElidedLabel*>(QStringLiteral("path"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->WholeText(), whole);
    EXPECT_EQ(label->toolTip(), whole);
    const QString shown = label->text();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    const QChar ellipsis(0x2026);
    ASSERT_EQ(shown.count(ellipsis), 1) << shown.toStdString();
    const qsizetype cut = shown.indexOf(ellipsis);
    const qsizetype kept = shown.size() - cut - 1; // after the ellipsis
    // The start and the end stay, about as much of each, and the cut is only
    // what does not fit: one more character would not.
    EXPECT_TRUE(whole.startsWith(shown.left(cut)));
    EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1)));
    EXPECT_GE(cut, 20);
    EXPECT_LE(std::abs(cut - kept), 1);
    const QString oneMore = whole.left(cut + 1) + ellipsis + whole.right(kept + 1);
    EXPECT_GT(label->fontMetrics().horizontalAdvance(oneMore), label->contentsRect().width());

    // A selection of the shown text copies those characters of the path; the
    // ellipsis, those it stands for.
    const qsizetype hiddenEnd = whole.size() - kept;
    const struct {
        qsizetype from, to; // in the shown text
        QString copied;
    } selections[] = {
        {0, shown.size(), whole},
        {0, cut, whole.left(cut)},
        {cut, cut + 1, whole.mid(cut, hiddenEnd - cut)},
        {cut - 3, cut + 4, whole.mid(cut - 3, hiddenEnd + 3 - (cut - 3))},
        {cut + 1, shown.size(), whole.right(kept)},
        {2, 9, whole.mid(2, 7)},
    };
    for (const auto& s : selections) {
        QGuiApplication::clipboard()->clear();
        label->setSelection(static_cast<int>(s.from), static_cast<int>(s.to - s.from));
        EXPECT_EQ(label->SelectedWholeText(), s.copied) << s.from << " to " << s.to;
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), s.copied) << s.from << " to " << s.to;
    }
    // Select All, and a drag with the mouse over the whole label, take it all.
    label->setSelection(0, 0);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(label->SelectedWholeText(), whole);
    label->setSelection(0, 0);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(0, label->height() / 2));
    QTest::mouseMove(label, QPoint(label->width() - 1, label->height() / 2));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 1, label->height() / 2));
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);

    // A wider dialog shows more of the path.
    dialog.resize(dialog.width() + 200, dialog.height());
    QApplication::processEvents();
    EXPECT_GT(label->text().size(), shown.size());
    EXPECT_EQ(label->text().count(ellipsis), 1);
}

TEST_F(KeloViewTest, PropertiesShowTheFileAndKeepTheTabSizeOfThePane)
{
    const std::string path = dir.Write("props", "bytes\n");
    Open("bytes\n");
    CFileStatus status = doc->Status();
    status.m_size = 1234567;
    status.m_attribute = CFileStatus::kReadOnly | CFileStatus::kArchive | CFileStatus::kDirectory;
    status.m_mtime = 0;
    CPropertiesDlg dialog;
    dialog.SetFileStatus(status);
    EXPECT_EQ(dialog.m_strSize, "1234567");
    EXPECT_EQ(dialog.m_strAttributes, "Readonly Archive ");
    EXPECT_EQ(CPropertiesDlg::AttributeText(0), "");
    EXPECT_EQ(CPropertiesDlg::AttributeText(CFileStatus::kHidden | CFileStatus::kSystem), "Hidden System ");
    // In the C locale the date and time start with the weekday: it is not
    // written twice.
    const char* savedTz = std::getenv("TZ");
    const std::string tz = savedTz ? savedTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(CPropertiesDlg::FormatTime(0), "Thu Jan  1 00:00:00 1970");
    if (savedTz)
        ::setenv("TZ", tz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    // Text that is not a whole number keeps the dialog open; a number is kept as typed.
    Paint();
    bool refused = false;
    WithDialog(*view, cmd::ID_VIEW_PROPERTIES, [&](QDialog& properties) {
        auto* tab = properties.findChild<QLineEdit*>(QStringLiteral("tabSize"));
        EXPECT_EQ(tab->text(), "8");
        tab->setText(QStringLiteral("four"));
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            refused = box && box->text() == "Please enter an integer.";
            if (box)
                box->accept();
            EXPECT_TRUE(properties.isVisible());
            tab->setText(QStringLiteral("0"));
            QTest::keyClick(tab, Qt::Key_Return);
        });
        QTest::keyClick(tab, Qt::Key_Return);
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(view->Display().TabSize(), 0);
    EXPECT_EQ(view->Display().EffectiveTabSize(), 1);

    // Another pane of the same document keeps its own.
    CKeloView other(*group, defaults);
    other.OnInitialUpdate();
    EXPECT_EQ(other.Display().TabSize(), 8);
}

// A failed refresh is reported while the views may still paint (a message box
// runs events of its own): every view reads bytes that are alive then, and
// shows what the reload left once it has returned.
TEST_F(KeloViewTest, ViewsPaintSafelyWhileAFailedRefreshIsReported)
{
    std::string text;
    for (int i = 0; text.size() < 4u << 20; ++i)
        text += std::to_string(i) + "\n";
    Open(text);
    view->Display().SetMode(DisplayMode::Text);
    Paint();
    CKeloView other(*group, defaults);
    other.resize(500, 300);
    other.OnInitialUpdate();
    other.Display().SetMode(DisplayMode::Wrap);
    other.show();
    ASSERT_EQ(::unlink(doc->PathName().c_str()), 0);

    int paintedWhileReported = 0;
    // What a view holds then is still the file's bytes, before and after it painted.
    const auto holdsTheText = [&](const CKeloView& pane) {
        return pane.Display().m_pData && pane.Display().m_nLength == static_cast<std::int64_t>(text.size()) &&
               std::memcmp(pane.Display().m_pData, text.data(), text.size()) == 0;
    };
    feedback.whileReporting = [&] {
        for (CKeloView* pane : {view.get(), &other}) {
            EXPECT_TRUE(holdsTheText(*pane));
            pane->resize(pane->size() + QSize(9, 7));
            EXPECT_FALSE(pane->viewport()->grab().isNull());
            EXPECT_TRUE(holdsTheText(*pane));
            ++paintedWhileReported;
        }
    };
    group->Refresh();
    feedback.whileReporting = {};
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(paintedWhileReported, 2);
    for (CKeloView* pane : {view.get(), &other}) {
        EXPECT_EQ(pane->Display().m_pData, doc->Data());
        EXPECT_EQ(pane->Display().m_nLength, 0);
        EXPECT_FALSE(pane->viewport()->grab().isNull());
    }
}

// A refresh the user gives up leaves every view on the bytes it showed, in
// its own mode, and the status bar says the reload was given up.
TEST_F(KeloViewTest, ARefreshGivenUpLeavesEveryViewOnTheOldBytes)
{
    const std::string text = "first line\nsecond line\n";
    QMainWindow frame;
    frame.statusBar();
    Open(text);
    frame.setCentralWidget(view.get());
    // The fixture owns the view: it leaves the window before the window goes.
    const auto leave = qScopeGuard([this] { view->setParent(nullptr); });
    frame.show();
    view->Display().SetMode(DisplayMode::Text);
    CKeloView other(*group, defaults);
    other.OnInitialUpdate();
    other.Display().SetMode(DisplayMode::Hex);
    const unsigned char* shown = doc->Data();
    ASSERT_EQ(std::rename(dir.Write("replacement", "other bytes").c_str(), doc->PathName().c_str()), 0);

    feedback.continueLoad = [](std::int64_t, std::int64_t) { return false; };
    view->OnCommand(cmd::ID_FILE_REFRESH);
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), res::kReloadGivenUp);
    for (CKeloView* pane : {view.get(), &other}) {
        EXPECT_EQ(pane->Display().m_pData, shown);
        EXPECT_EQ(pane->Display().m_nLength, static_cast<std::int64_t>(text.size()));
        EXPECT_FALSE(pane->viewport()->grab().isNull());
    }
    EXPECT_EQ(view->Display().m_nMode, DisplayMode::Text);
    EXPECT_EQ(other.Display().m_nMode, DisplayMode::Hex);

    feedback.continueLoad = {};
    view->OnCommand(cmd::ID_FILE_REFRESH);
    EXPECT_EQ(view->Display().m_nLength, 11);
    EXPECT_EQ(other.Display().m_pData, doc->Data());
}

// A mapped file that another program cut shorter: the next paint reads zeros
// for what was cut and says so on the main window's status bar; F5 maps the
// file anew and the message goes.
TEST_F(KeloViewTest, ACutMappedFileIsToldOnTheStatusBarUntilRefresh)
{
    std::string text;
    for (int i = 0; text.size() < 256u << 10; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string path = dir.Write("mapped", text);
    QMainWindow frame;
    CKeloView* shown = ShowMapped(path, frame);
    shown->Display().VScroll(ScrollCode::Bottom, 0);
    const auto message = [&] { return MessageAfterAPaint(*shown, frame); };
    ASSERT_TRUE(AwaitCondition([&] { return !doc->CountingLines(); }));
    EXPECT_EQ(message(), "");

    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    EXPECT_EQ(message(), res::kFileCutShort);
    EXPECT_TRUE(doc->CutShort());
    EXPECT_EQ(shown->Display().m_pData[text.size() - 1], 0);
    EXPECT_TRUE(feedback.reports.empty());

    shown->OnCommand(cmd::ID_FILE_REFRESH);
    EXPECT_TRUE(doc->Mapped());
    EXPECT_FALSE(doc->CutShort());
    EXPECT_EQ(shown->Display().m_pData, doc->Data());
    EXPECT_EQ(shown->Display().m_nLength, 100);
    // The new mapping's lines are counted afresh; then nothing is told.
    ASSERT_TRUE(AwaitCondition([&] { return !doc->CountingLines(); }));
    EXPECT_EQ(message(), "");
}

// While the lines of a mapped file are counted the status bar says how far,
// and the view paints again until the count is done: then the message goes
// and the line numbers are the file's.
TEST_F(KeloViewTest, TheLinesOfAMappedFileAreCountedWhileItShows)
{
    const std::string path = dir.Write("lines", std::string(1'200'000, '\n'));
    QMainWindow frame;
    CKeloView* shown = ShowMapped(path, frame);
    // No paint is asked for: the view's own timer paints until the count is done.
    ASSERT_TRUE(AwaitCondition([&] {
        QCoreApplication::sendPostedEvents();
        return !doc->CountingLines() && frame.statusBar()->currentMessage().isEmpty();
    }));
    EXPECT_EQ(MessageAfterAPaint(*shown, frame), "");
    // 1,200,000 lines: a number column of seven digits and the blank.
    EXPECT_EQ(shown->Display().m_pLayout->NumberColumnWidth(), 8);
    EXPECT_EQ(shown->Display().m_pLayout->m_nLineCount, 1'200'000);
}

// A step that needs lines not counted yet waits for them with the wait
// cursor and the count on the status bar; Escape gives it up, and the top
// stays where it was. Here the count never gets there: only Escape ends it.
TEST_F(KeloViewTest, EscapeGivesUpAStepThatWaitsForTheLineCount)
{
    std::string data;
    while (data.size() < (100u << 20))
        data += std::string(99, 'x') + "\n";
    CLineFeedIndex index(static_cast<std::int64_t>(data.size()));
    index.Append(reinterpret_cast<const unsigned char*>(data.data()), 1 << 20);
    QMainWindow frame;
    frame.statusBar();
    auto* shown = new QWidget;
    frame.setCentralWidget(shown);
    frame.show();
    CFakeViewWindow window;
    CFileDisplay display(&window);
    display.SetData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::int64_t>(data.size()),
                    CFileStatus{}, &index);
    display.SetMode(DisplayMode::Text);
    CTextGridDeviceContext grid(80, 25);
    display.DrawWindow(grid);
    const DisplayPosition before = display.m_pos;
    std::string told;
    QTimer::singleShot(600, shown, [&] {
        told = frame.statusBar()->currentMessage().toStdString();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    {
        CLongStep step(display, *shown, [] { return 1; });
        EXPECT_FALSE(step.Run([&] { display.VScroll(ScrollCode::Bottom, 0); }));
    }
    EXPECT_EQ(told, "Counting lines: 1% (Esc gives up)");
    EXPECT_EQ(display.m_pos, before);
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    // Without a step to wait in, the same move counts the lines itself.
    display.DrawWindow(grid);
    display.VScroll(ScrollCode::Bottom, 0);
    display.DrawWindow(grid);
    const auto lines = static_cast<std::int64_t>(data.size()) / 100;
    // The last line on the row before the last of 24: after the last line feed
    // the data ends, and its row is blank.
    EXPECT_EQ(display.m_pos.nLine, lines - 22);
}

// Runs the Print command and answers the box it shows; the box's text, or
// empty when none showed. The busy cursor lets events through before any box
// opens: it is looked for until the command is done.
std::string PrintAndAnswerTheBox(CKeloView& view)
{
    std::string shownBox;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&shownBox] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownBox = box->text().toStdString();
            box->accept();
        }
    });
    answer.start(10);
    view.OnCommand(cmd::ID_FILE_PRINT);
    answer.stop();
    return shownBox;
}

// Print to a PDF file from the print dialog: written whole with Kelo's own
// checks, never over the file shown; a failure is shown naming the file and
// the cause.
TEST_F(KeloViewTest, PrintToAPdfFileIsWrittenWholeOrReported)
{
    Open(Lines(50));
    const std::string shown = view->Display().m_status.m_szFullName;
    const std::string before = ReadFileBytes(shown);
    std::string output;
    view->SetPrintChooser([&output](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
        return true;
    });
    struct Case {
        std::string output;
        std::string box; // empty: none
    };
    const Case cases[] = {
        {"/dev/full", "Cannot write /dev/full\n\nNo space left on device"},
        {shown, "Cannot write " + shown + "\n\nit is the file being printed"},
        {dir.PathOf("page.pdf"), {}},
    };
    for (const Case& c : cases) {
        output = c.output;
        EXPECT_EQ(PrintAndAnswerTheBox(*view), c.box) << c.output;
        EXPECT_TRUE(ReadFileBytes(shown) == before) << c.output << ": the file shown was written over";
    }
    const std::string page = ReadFileBytes(dir.PathOf("page.pdf"));
    EXPECT_EQ(page.substr(0, 5), "%PDF-");
    EXPECT_NE(page.find("%%EOF"), std::string::npos);
}

// A printer that cannot be printed on is said so, not passed over in silence.
TEST_F(KeloViewTest, APrinterThatCannotPrintIsReported)
{
    Open(Lines(5));
    view->SetPrintChooser([](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QStringLiteral("kelo-no-such-printer"));
        return true;
    });
    const std::string shownBox = PrintAndAnswerTheBox(*view);
    EXPECT_EQ(shownBox.rfind("Cannot print on ", 0), 0u) << shownBox;
}

// A PDF file's first page as pdftoppm renders it at one pixel a point, in
// grey levels; empty when it could not.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    [[nodiscard]] int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

GreyPage RenderPage(const std::string& pdf, const std::string& prefix)
{
    const std::string command = "pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + prefix + "'";
    GreyPage page;
    if (std::system(command.c_str()) != 0)
        return page;
    const std::string image = ReadFileBytes(prefix + ".pgm");
    int maxValue = 0, headerLength = 0;
    if (std::sscanf(image.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &maxValue, &headerLength) != 3 ||
        maxValue != 255)
        return {};
    const size_t start = static_cast<size_t>(headerLength) + 1; // one blank after the header
    page.pixels.assign(image.begin() + static_cast<std::ptrdiff_t>(start), image.end());
    if (page.pixels.size() != static_cast<size_t>(page.width) * page.height)
        return {};
    return page;
}

// A printed page keeps to the printable area of its paper, A4 or Letter,
// upright or on its side: outside it every pixel is white, the header of a
// long path and the grey gutter included, and the rows go on down to the
// last one that fits wholly.
TEST_F(KeloViewTest, APrintedPageKeepsToThePrintableArea)
{
    Open(std::string(20000, '\x01'), QSize(640, 400), std::string(150, 'n'));
    ASSERT_EQ(view->Display().m_nMode, DisplayMode::Hex);
    view->m_bInColour = true;
    const std::string output = dir.PathOf("page.pdf");
    QPageLayout chosen;
    QPageSize paper;
    view->SetPrintChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output));
        printer.setPageSize(paper);
        chosen = printer.pageLayout();
        return true;
    });
    constexpr double kTwoRows = 2 * 12.0; // points: two rows of 10-point Courier
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter}) {
        for (const bool landscape : {false, true}) {
            const auto trace = ::testing::Message()
                               << QPageSize::name(id).toStdString() << (landscape ? " landscape" : " portrait");
            paper = QPageSize(id);
            view->m_bLandscape = landscape;
            ::unlink(output.c_str());
            ASSERT_EQ(PrintAndAnswerTheBox(*view), "") << trace;
            QPageLayout printed = chosen;
            printed.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            const GreyPage page = RenderPage(output, dir.PathOf("page"));
            ASSERT_FALSE(page.pixels.empty()) << trace;
            const QSizeF full = printed.fullRect(QPageLayout::Point).size();
            EXPECT_EQ(page.width, qRound(full.width())) << trace;
            EXPECT_EQ(page.height, qRound(full.height())) << trace;
            // The area in whole pixels, one more each side for a glyph's edge
            // that a pixel on the border only partly covers.
            const QRectF area = printed.paintRect(QPageLayout::Point);
            ASSERT_GT(area.top(), 1.0) << trace; // the paper has margins to keep to
            const int left = static_cast<int>(std::floor(area.left())) - 1;
            const int top = static_cast<int>(std::floor(area.top())) - 1;
            const int right = static_cast<int>(std::ceil(area.right())) + 1;
            const int bottom = static_cast<int>(std::ceil(area.bottom())) + 1;
            int outside = 0, lastInked = -1;
            for (int y = 0; y < page.height; ++y) {
                for (int x = 0; x < page.width; ++x) {
                    if (page.At(x, y) == 255)
                        continue;
                    lastInked = std::max(lastInked, y);
                    outside += x < left || x >= right || y < top || y >= bottom;
                }
            }
            EXPECT_EQ(outside, 0) << trace << ": pixels in the margins";
            EXPECT_GT(lastInked, area.bottom() - kTwoRows) << trace << ": the page ends short";
        }
    }
}

// The print dialog: the view's Landscape flag sets the printer's orientation,
// in the dialog and whatever the dialog chose; a page range with page 1 prints
// the page, one without it prints nothing and says nothing, on a PDF file as
// on a printer.
TEST_F(KeloViewTest, ThePrintDialogTakesTheViewsOrientationAndPrintsOnlyPageOne)
{
    Open(Lines(50));
    const std::string output = dir.PathOf("dialog.pdf");
    const struct {
        bool landscape;                  // the view's flag
        QPageLayout::Orientation chosen; // in the dialog
        int from, to;                    // the dialog's pages; 0: all
        const char* printer;             // empty: a PDF file
        bool printed;
        const char* box;
    } cases[] = {
        {true, QPageLayout::Portrait, 0, 0, "", true, ""},
        {false, QPageLayout::Landscape, 0, 0, "", true, ""},
        {false, QPageLayout::Portrait, 1, 1, "", true, ""},
        {true, QPageLayout::Landscape, 1, 3, "", true, ""},
        {false, QPageLayout::Portrait, 2, 3, "", false, ""},
        {false, QPageLayout::Portrait, 2, 3, "kelo-no-such-printer", false, ""},
        {false, QPageLayout::Portrait, 1, 1, "kelo-no-such-printer", false, "Cannot print on "},
    };
    for (const auto& c : cases) {
        const auto trace = ::testing::Message() << "flag " << c.landscape << ", chosen " << c.chosen << ", pages "
                                                << c.from << "-" << c.to << " " << c.printer;
        ::unlink(output.c_str());
        view->m_bLandscape = c.landscape;
        std::optional<QPageLayout::Orientation> offered;
        view->SetPrintChooser([&](QPrinter& printer, QWidget*) {
            offered = printer.pageLayout().orientation();
            if (*c.printer) {
                printer.setOutputFormat(QPrinter::NativeFormat);
                printer.setPrinterName(QString::fromLatin1(c.printer));
            } else {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QString::fromStdString(output));
            }
            printer.setPageOrientation(c.chosen);
            if (c.from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(c.from, c.to);
            }
            return true;
        });
        const std::string box = PrintAndAnswerTheBox(*view);
        EXPECT_EQ(box.substr(0, std::strlen(c.box)), c.box) << trace;
        EXPECT_EQ(box.empty(), !*c.box) << trace << ": " << box;
        ASSERT_TRUE(offered.has_value()) << trace;
        EXPECT_EQ(*offered, c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait) << trace;
        EXPECT_EQ(::access(output.c_str(), F_OK) == 0, c.printed) << trace;
        if (c.printed) {
            const GreyPage page = RenderPage(output, dir.PathOf("dialog"));
            ASSERT_FALSE(page.pixels.empty()) << trace;
            EXPECT_EQ(page.width > page.height, c.landscape) << trace;
        }
    }
}

TEST_F(KeloViewTest, RightEdgeMovesARowInRawModeAndShiftsTextInTextMode)
{
    Open(Lines(200));
    CFileDisplay& display = view->Display();
    display.SetMode(DisplayMode::Raw);
    Paint();
    const int rowWidth = display.m_pLayout->m_nRowWidth;
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(display.m_pos.nOffset, rowWidth);
    EXPECT_EQ(display.m_pos.nShift, 0);
    display.SetMode(DisplayMode::Text);
    display.m_pos = DisplayPosition{};
    Paint();
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(display.m_pos.nOffset, 0);
    EXPECT_EQ(display.m_pos.nShift, display.m_pLayout->m_nRowWidth);
    view->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(display.m_pos.nShift, 0);
}

// Shift with the arrows over the edges of a long line, as real key presses:
// the horizontal scroll bar follows the free end, a cell at a time.
TEST_F(KeloViewTest, TheHorizontalScrollBarFollowsTheSelectionsFreeEnd)
{
    Open(std::string(500, 'x') + "\nshort\n");
    CFileDisplay& display = view->Display();
    display.SetMode(DisplayMode::Text);
    Paint();
    const int width = display.m_pLayout->m_nRowWidth;
    for (int i = 0; i <= width; ++i)
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier); // the first starts on byte 0
    Paint();
    EXPECT_EQ(display.m_nSelEnd, width);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 1);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier); // onto the short line's line feed
    Paint();
    EXPECT_EQ(display.m_nSelEnd, 506);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 1);
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ShiftModifier);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    Paint();
    EXPECT_EQ(display.m_nSelEnd, 0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST_F(KeloViewTest, TheWheelScrollsThreeRowsPerNotch)
{
    Open(Lines(500));
    view->Display().SetMode(DisplayMode::Text);
    Paint();
    auto wheel = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), delta,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(QPoint(0, -240), Qt::NoModifier);
    EXPECT_EQ(view->Display().m_pos.nLine, 7);
    wheel(QPoint(0, 60), Qt::NoModifier); // half a notch does nothing yet
    EXPECT_EQ(view->Display().m_pos.nLine, 7);
    wheel(QPoint(0, 60), Qt::NoModifier);
    EXPECT_EQ(view->Display().m_pos.nLine, 4);
    wheel(QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(view->Display().m_pos.nShift, 3);
    wheel(QPoint(120, 0), Qt::NoModifier);
    EXPECT_EQ(view->Display().m_pos.nShift, 0);
}

TEST_F(KeloViewTest, AZeroSizedWindowStillHasOneRowAndOneColumn)
{
    Open(Lines(10));
    view->show();
    view->viewport()->resize(0, 0);
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    CQtDeviceContext dc(painter);
    view->OnPrepareDC(dc);
    view->OnDraw(dc);
    EXPECT_EQ(view->Display().m_nVisibleRows, 1);
    EXPECT_EQ(view->Display().m_nVisibleCols, 1);
    EXPECT_EQ(view->Display().m_pLayout->m_nDataRows, 0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

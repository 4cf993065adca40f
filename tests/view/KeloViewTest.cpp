#include "doc/KeloDoc.h"
#include "engine/ColourTable.h"
#include "engine/LayoutFactory.h"
#include "res/CommandIds.h"
#include "platform/FontFactory.h"
#include "platform/GlyphCache.h"
#include "platform/GlyphTable.h"
#include "platform/QtDeviceContext.h"
#include "support/EventWaits.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/FindDialog.h"
#include "view/GotoDialog.h"
#include "view/KeloView.h"
#include "view/PropertiesDialog.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

QColor Pair(int pair)
{
    const Colour c = ColourTable::Entry(pair, 0);
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

class KeloViewTest : public ::testing::Test {
protected:
    // A view on a file with the given bytes, of the given size in pixels.
    CKeloView& Open(const std::string& bytes, QSize size = QSize(640, 400))
    {
        auto loaded = std::make_unique<CKeloDoc>(feedback);
        EXPECT_TRUE(loaded->OnOpenDocument(dir.Write("file", bytes)));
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
    for (const auto& [mode, even] : {std::pair{DisplayMode::Text, ColourPair::Bookmark},
                                     std::pair{DisplayMode::Wrap, ColourPair::WrapLine}}) {
        view->Display().SetMode(mode);
        const QImage image = Paint();
        EXPECT_EQ(CellBackground(image, 20, 1), Pair(ColourPair::White));
        EXPECT_EQ(CellBackground(image, 20, 2), Pair(even));
        EXPECT_EQ(CellBackground(image, 20, 3), Pair(ColourPair::White));
        EXPECT_EQ(CellBackground(image, 20, 5), Pair(ColourPair::Gutter)); // past the end
        EXPECT_TRUE(CellInked(image, 7, 1));                                // 'f'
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
    EXPECT_EQ(display.m_pos.nOffset, display.m_pLayout->m_nMaxTop);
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
    EXPECT_FALSE(mostlySelected(7));           // byte 0 is not selected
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
        EXPECT_EQ(dialog.focusWidget(), what);
        QTest::keyClicks(what, QStringLiteral("Hi"));
        EXPECT_EQ(binary->text(), "48 69");
        QTest::keyClicks(binary, QStringLiteral(" 00")); // changes nothing searched
        QTest::keyClick(what, Qt::Key_Return);             // Enter is Next
    });
    EXPECT_EQ(view->Display().GetPattern(), "Hi");
    EXPECT_EQ(view->Display().m_nFoundOffset, 3);
    EXPECT_TRUE(view->Display().m_bFindForward);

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

TEST_F(KeloViewTest, GotoReadsNumbersAsTheCLibraryDoes)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0x10", 16}, {"0X1f", 31}, {"010", 8}, {"08", 0}, {" 12abc", 12}, {"", 0}, {"-7", -7},
        {"99999999999", 0x7FFFFFFF}, {"-99999999999", -0x7FFFFFFF - 1}, {"+5", 5}, {"abc", 0}};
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
        std::int32_t line; // the top's line number after the jump, 0 to skip
        std::int32_t offset;
    };
    const std::int32_t line16 = static_cast<std::int32_t>(text.find("line 16\n"));
    const std::int32_t line12 = static_cast<std::int32_t>(text.find("line 12\n"));
    const Case cases[] = {
        {DisplayMode::Text, "0x10", 16, line16}, {DisplayMode::Text, "010", 8, -1}, {DisplayMode::Text, "08", 1, 0},
        {DisplayMode::Text, " 12abc", 12, line12}, {DisplayMode::Text, "", 1, 0}, {DisplayMode::Text, "-7", 1, 0},
        {DisplayMode::Wrap, "0x10", 16, line16}, {DisplayMode::Wrap, "-7", 1, 0},
        {DisplayMode::Raw, "3", 0, -1}, {DisplayMode::Raw, "-7", 1, 0}, {DisplayMode::Hex, "", 1, 0},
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
    EXPECT_EQ(view->Display().m_pos.nOffset, view->Display().m_pLayout->m_nMaxTop);
}

// The path shows as the characters of its name on one line: its control
// bytes as escapes, and what looks like markup as itself.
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
    EXPECT_EQ(view->Display().m_nTabSize, 0);
    EXPECT_EQ(view->Display().EffectiveTabSize(), 1);

    // Another pane of the same document keeps its own.
    CKeloView other(*group, defaults);
    other.OnInitialUpdate();
    EXPECT_EQ(other.Display().m_nTabSize, 8);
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
        return pane.Display().m_pData && pane.Display().m_nLength == static_cast<std::int32_t>(text.size()) &&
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

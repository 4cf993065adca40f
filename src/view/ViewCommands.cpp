// The commands a view handles itself: display mode, refresh, fonts, hide
// nulls, copy, bookmarks, search and the movement keys, with their update
// handlers and the keys that reach the view.

#include "doc/KeloDoc.h"
#include "platform/FontFactory.h"
#include "res/CommandIds.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using namespace cmd;

constexpr int kFontStep = 10;     // one point
constexpr int kSmallestFont = 10; // one point

struct Movement {
    int id;
    bool vertical;
    int code;
};

constexpr Movement kMovements[] = {
    {ID_SCROLL_TOP, true, ScrollCode::Top},
    {ID_SCROLL_BOTTOM, true, ScrollCode::Bottom},
    {ID_SCROLL_LINE_UP, true, ScrollCode::LineUp},
    {ID_SCROLL_LINE_DOWN, true, ScrollCode::LineDown},
    {ID_SCROLL_PAGE_UP, true, ScrollCode::PageUp},
    {ID_SCROLL_PAGE_DOWN, true, ScrollCode::PageDown},
    {ID_SCROLL_LEFT_EDGE, false, ScrollCode::Top},
    {ID_SCROLL_RIGHT_EDGE, false, ScrollCode::Bottom},
    {ID_SCROLL_LINE_LEFT, false, ScrollCode::LineUp},
    {ID_SCROLL_LINE_RIGHT, false, ScrollCode::LineDown},
    {ID_SCROLL_PAGE_LEFT, false, ScrollCode::PageUp},
    {ID_SCROLL_PAGE_RIGHT, false, ScrollCode::PageDown},
};

const Movement* MovementOf(int id)
{
    for (const auto& m : kMovements)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::optional<DisplayMode> ModeOf(int id)
{
    switch (id) {
    case ID_VIEW_RAW:
        return DisplayMode::Raw;
    case ID_VIEW_HEX:
        return DisplayMode::Hex;
    case ID_VIEW_TEXT:
        return DisplayMode::Text;
    case ID_VIEW_WRAP:
        return DisplayMode::Wrap;
    default:
        return std::nullopt;
    }
}

// The font a chooser starts from: the face the font system draws for the
// name (not the name itself, which the chooser would match to a face of its
// own), in its style, at the size in points.
QFont ChooserFont(const QString& face, int tenthsOfPoint)
{
    const QFontInfo inUse(MakePointFont(face, tenthsOfPoint, 96));
    QFont font(inUse.family());
    font.setStyleName(inUse.styleName());
    font.setPointSizeF(tenthsOfPoint / 10.0);
    return font;
}

int TenthsOfPoint(const QFont& font, int dpiY)
{
    if (font.pointSizeF() > 0)
        return static_cast<int>(std::lround(font.pointSizeF() * 10));
    return std::max(1, font.pixelSize() * 720 / std::max(dpiY, 1));
}

constexpr int kKeyShift = 0x2000;
constexpr int kKeyCtrl = 0x4000;
constexpr int kKeyAlt = 0x1000;
constexpr int kVkEscape = 0x1B;
constexpr int kVkLeft = 0x25;
constexpr int kVkRight = 0x27;

// The virtual-key code of the keys the view looks at.
int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return kVkEscape;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Right:
        return kVkRight;
    default:
        return 0;
    }
}

} // namespace

bool CKeloView::HandlesCommand(int id) const
{
    switch (id) {
    case ID_VIEW_RAW:
    case ID_VIEW_HEX:
    case ID_VIEW_TEXT:
    case ID_VIEW_WRAP:
    case ID_FILE_REFRESH:
    case ID_VIEW_BIGGER_FONT:
    case ID_VIEW_SMALLER_FONT:
    case ID_VIEW_SCREEN_FONT:
    case ID_VIEW_PRINTER_FONT:
    case ID_VIEW_HIDE_NULLS:
    case ID_VIEW_UTF8:
    case ID_EDIT_COPY:
    case ID_EDIT_TOGGLE_BOOKMARK:
    case ID_EDIT_NEXT_BOOKMARK:
    case ID_EDIT_PREV_BOOKMARK:
    case ID_EDIT_CLEAR_BOOKMARKS:
    case ID_EDIT_FIND:
    case IDC_FIND_NEXT:
    case IDC_FIND_PREVIOUS:
    case ID_EDIT_FIND_NEXT_MARKED:
    case ID_EDIT_GOTO:
    case ID_VIEW_PROPERTIES:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case IDC_LANDSCAPE:
    case IDC_IN_COLOUR:
        return true;
    default:
        return MovementOf(id) != nullptr;
    }
}

void CKeloView::OnCommand(int id)
{
    if (const auto mode = ModeOf(id)) {
        m_pDisplay->SetMode(*mode);
        InvalidateAll();
        return;
    }
    if (const Movement* m = MovementOf(id)) {
        if (m->vertical)
            m_pDisplay->VScroll(m->code, 0);
        else
            m_pDisplay->HScroll(m->code, 0);
        return;
    }
    switch (id) {
    case ID_FILE_REFRESH:
        m_group.Refresh();
        break;
    case ID_VIEW_BIGGER_FONT:
        m_nScreenSize += kFontStep;
        InvalidateAll();
        break;
    case ID_VIEW_SMALLER_FONT:
        m_nScreenSize = std::max(m_nScreenSize - kFontStep, kSmallestFont);
        InvalidateAll();
        break;
    case ID_VIEW_SCREEN_FONT:
        ChooseScreenFont();
        break;
    case ID_VIEW_PRINTER_FONT:
        ChoosePrinterFont();
        break;
    case ID_VIEW_HIDE_NULLS:
        m_bHideNulls = !m_bHideNulls;
        m_group.UpdateAllViews();
        break;
    case ID_VIEW_UTF8:
        m_bUtf8 = !m_bUtf8;
        InvalidateAll();
        break;
    case ID_EDIT_COPY:
        m_pDisplay->CopySelection();
        break;
    case ID_EDIT_TOGGLE_BOOKMARK:
        m_pDisplay->ToggleBookmark();
        break;
    case ID_EDIT_NEXT_BOOKMARK:
        m_pDisplay->NextBookmark();
        break;
    case ID_EDIT_PREV_BOOKMARK:
        m_pDisplay->PreviousBookmark();
        break;
    case ID_EDIT_CLEAR_BOOKMARKS:
        m_pDisplay->ClearBookmarks();
        break;
    case ID_EDIT_FIND:
        OnEditFind();
        break;
    case IDC_FIND_NEXT:
    case IDC_FIND_PREVIOUS:
        m_pDisplay->SetSearchForward(id == IDC_FIND_NEXT);
        Search();
        break;
    case ID_EDIT_FIND_NEXT_MARKED:
        OnFindNextMarked();
        break;
    case ID_EDIT_GOTO:
        OnEditGoto();
        break;
    case ID_VIEW_PROPERTIES:
        OnViewProperties();
        break;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
        OnFilePrint();
        break;
    case IDC_LANDSCAPE:
    case IDC_IN_COLOUR:
        (id == IDC_LANDSCAPE ? m_bLandscape : m_bInColour) ^= true;
        m_group.UpdateAllViews();
        emit PrintSettingsChanged();
        break;
    default:
        break;
    }
}

bool CKeloView::OnUpdateCommand(CCommandUI& ui)
{
    if (const auto mode = ModeOf(ui.id)) {
        ui.enabled = true;
        ui.checked = m_pDisplay->m_nMode == *mode;
        return true;
    }
    // The view's own switches: always enabled, checked while on.
    const std::pair<int, bool CKeloView::*> switches[] = {{ID_VIEW_HIDE_NULLS, &CKeloView::m_bHideNulls},
                                                          {ID_VIEW_UTF8, &CKeloView::m_bUtf8},
                                                          {IDC_LANDSCAPE, &CKeloView::m_bLandscape},
                                                          {IDC_IN_COLOUR, &CKeloView::m_bInColour}};
    for (const auto& [id, flag] : switches) {
        if (ui.id == id) {
            ui.enabled = true;
            ui.checked = this->*flag;
            return true;
        }
    }
    switch (ui.id) {
    case ID_FILE_REFRESH:
        ui.enabled = Document().Data() != nullptr;
        return true;
    case ID_EDIT_COPY:
    case ID_EDIT_FIND_NEXT_MARKED:
        ui.enabled = m_pDisplay->HasSelection();
        return true;
    case IDC_FIND_NEXT:
    case IDC_FIND_PREVIOUS:
        ui.enabled = !m_pDisplay->m_strFind.empty();
        return true;
    case ID_EDIT_NEXT_BOOKMARK:
    case ID_EDIT_PREV_BOOKMARK:
    case ID_EDIT_CLEAR_BOOKMARKS:
        ui.enabled = m_pDisplay->HasBookmarks();
        return true;
    case ID_INDICATOR_PANE1:
    case ID_INDICATOR_PANE2:
    case ID_INDICATOR_PANE3:
        ui.enabled = true;
        ui.text = CFileDisplay::GetPaneText(ui.id - ID_INDICATOR_PANE1 + 1);
        return true;
    default:
        return false;
    }
}

void CKeloView::ChooseScreenFont()
{
    const auto chosen = m_chooseFont(ChooserFont(m_strScreenFace, m_nScreenSize), false);
    if (!chosen)
        return;
    m_nScreenSize = TenthsOfPoint(*chosen, logicalDpiY());
    m_strScreenFace = chosen->family();
    InvalidateAll();
}

void CKeloView::ChoosePrinterFont()
{
    const auto chosen = m_chooseFont(ChooserFont(m_strPrinterFace, m_nPrinterSize), true);
    if (!chosen)
        return;
    m_nPrinterSize = TenthsOfPoint(*chosen, logicalDpiY());
    m_strPrinterFace = chosen->family();
}

std::optional<QFont> CKeloView::DefaultFontChooser(const QFont& initial, bool forPrinter)
{
    // The printer's fonts are the system's: the default printer, or Qt's PDF
    // printer when none is installed, draws with what fontconfig offers.
    QString title = QStringLiteral("Screen Font");
    if (forPrinter) {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        title = QStringLiteral("Printer Font (%1)")
                    .arg(printer.isNull() ? QStringLiteral("PDF") : printer.printerName());
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, nullptr, title, QFontDialog::MonospacedFonts);
    if (!ok)
        return std::nullopt;
    return font;
}

int CKeloView::KeyCode(int virtualKey, Qt::KeyboardModifiers modifiers)
{
    int code = virtualKey;
    if (modifiers & Qt::ShiftModifier)
        code += kKeyShift;
    if (modifiers & Qt::ControlModifier)
        code += kKeyCtrl;
    if (modifiers & Qt::AltModifier)
        code += kKeyAlt;
    return code;
}

// The keypad's keys count as the keys they stand for.
int CKeloView::OwnKeyCode(const QKeyEvent& event)
{
    const int virtualKey = VirtualKey(event.key());
    if (!virtualKey)
        return 0;
    const int code = KeyCode(virtualKey, event.modifiers() & ~Qt::KeypadModifier);
    switch (code) {
    case kKeyShift + kVkLeft:
    case kKeyShift + kVkRight:
    case kVkEscape:
        return code;
    default:
        return 0;
    }
}

bool CKeloView::event(QEvent* event)
{
    // A key the view handles is the view's before any shortcut: with NumLock
    // on, X gives Shift with a keypad arrow as a key that also matches the
    // plain arrow's shortcut, which would scroll instead.
    if (event->type() == QEvent::ShortcutOverride && OwnKeyCode(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CKeloView::keyPressEvent(QKeyEvent* event)
{
    switch (OwnKeyCode(*event)) {
    case kKeyShift + kVkLeft:
        m_pDisplay->ExtendSelection(-1);
        break;
    case kKeyShift + kVkRight:
        m_pDisplay->ExtendSelection(1);
        break;
    case kVkEscape:
        m_pDisplay->ClearSelection();
        break;
    default:
        // Other keys are not the view's: in particular they must not scroll
        // the bars behind the display's back.
        event->ignore();
        return;
    }
    event->accept();
}

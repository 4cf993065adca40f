// The commands a view handles itself, one row each in its table: display
// mode, refresh, fonts, hide nulls, copy, bookmarks, search and the movement
// keys; and the keys that reach the view.

#include "doc/KeloDoc.h"
#include "platform/qt/FontFactory.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ranges>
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
    {ID_SCROLL_TOP, true, ScrollCode::Top},           {ID_SCROLL_BOTTOM, true, ScrollCode::Bottom},
    {ID_SCROLL_LINE_UP, true, ScrollCode::LineUp},    {ID_SCROLL_LINE_DOWN, true, ScrollCode::LineDown},
    {ID_SCROLL_PAGE_UP, true, ScrollCode::PageUp},    {ID_SCROLL_PAGE_DOWN, true, ScrollCode::PageDown},
    {ID_SCROLL_LEFT_EDGE, false, ScrollCode::Top},    {ID_SCROLL_RIGHT_EDGE, false, ScrollCode::Bottom},
    {ID_SCROLL_LINE_LEFT, false, ScrollCode::LineUp}, {ID_SCROLL_LINE_RIGHT, false, ScrollCode::LineDown},
    {ID_SCROLL_PAGE_LEFT, false, ScrollCode::PageUp}, {ID_SCROLL_PAGE_RIGHT, false, ScrollCode::PageDown},
};

// Only the rows made from the tables ask: every id they ask for is there.
const Movement& MovementOf(int id)
{
    return *std::find_if(std::begin(kMovements), std::end(kMovements), [id](const Movement& m) { return m.id == id; });
}

struct ModeCommand {
    int id;
    DisplayMode mode;
};

constexpr ModeCommand kModes[] = {
    {ID_VIEW_RAW, DisplayMode::Raw},
    {ID_VIEW_HEX, DisplayMode::Hex},
    {ID_VIEW_TEXT, DisplayMode::Text},
    {ID_VIEW_WRAP, DisplayMode::Wrap},
};

struct RowWidthCommand {
    int id;
    int bytesPerRow;
};

constexpr RowWidthCommand kRowWidths[] = {
    {ID_VIEW_ROW_FIT, BytesPerRow::kFit},
    {ID_VIEW_ROW_8, 8},
    {ID_VIEW_ROW_16, 16},
    {ID_VIEW_ROW_32, 32},
};

int BytesPerRowOf(int id)
{
    return std::find_if(std::begin(kRowWidths), std::end(kRowWidths),
                        [id](const RowWidthCommand& r) { return r.id == id; })
        ->bytesPerRow;
}

// Always enabled: a width chosen in Text or Wrap mode is there for Raw and Hex.
void ShowRowWidth(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = true;
    ui.checked = view.m_nBytesPerRow == BytesPerRowOf(ui.id);
}

DisplayMode ModeOf(int id)
{
    return std::find_if(std::begin(kModes), std::end(kModes), [id](const ModeCommand& m) { return m.id == id; })->mode;
}

void Move(CKeloView& view, int id)
{
    const Movement& m = MovementOf(id);
    view.RunStep([&] {
        if (m.vertical)
            view.m_pDisplay->VScroll(m.code, 0);
        else
            view.m_pDisplay->HScroll(m.code, 0);
    });
}

void SetMode(CKeloView& view, int id)
{
    // Text and Wrap mode may wait for the line count: a step that can be given up.
    view.RunStep([&] { view.m_pDisplay->SetMode(ModeOf(id)); });
    view.InvalidateAll();
}

void ShowMode(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = true;
    ui.checked = view.m_pDisplay->m_nMode == ModeOf(ui.id);
}

// The view's own on/off switches: always enabled, checked while on.
template <bool CKeloView::*Flag>
void ShowSwitch(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = true;
    ui.checked = view.*Flag;
}

void EnabledWithDocumentData(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = view.Document().Data() != nullptr;
}

void EnabledWithSelection(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = view.m_pDisplay->HasSelection();
}

void EnabledWithBookmarks(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = view.m_pDisplay->HasBookmarks();
}

void EnabledWithSearchText(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = !view.m_pDisplay->m_strFind.empty();
}

void EnabledWithSearchTextAndPane(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = !view.m_pDisplay->m_strFind.empty() && view.HasFindAllPane();
}

void ShowPane(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = true;
    ui.text = view.m_pDisplay->GetPaneText(ui.id - ID_INDICATOR_PANE1 + 1);
}

void ShowFollowPane(const CKeloView& view, CCommandUI& ui)
{
    ui.enabled = true;
    ui.text = view.Follows() ? std::string(res::kFollowIndicator) : std::string();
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
constexpr int kVkPrior = 0x21;
constexpr int kVkNext = 0x22;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;

struct VirtualKeyOf {
    int qtKey;
    int virtualKey;
};

// The keys the view looks at, by their virtual-key codes.
constexpr VirtualKeyOf kVirtualKeys[] = {
    {Qt::Key_Escape, kVkEscape}, {Qt::Key_PageUp, kVkPrior}, {Qt::Key_PageDown, kVkNext}, {Qt::Key_Left, kVkLeft},
    {Qt::Key_Up, kVkUp},         {Qt::Key_Right, kVkRight},  {Qt::Key_Down, kVkDown},
};

int VirtualKey(int qtKey)
{
    for (const VirtualKeyOf& key : kVirtualKeys) {
        if (key.qtKey == qtKey)
            return key.virtualKey;
    }
    return 0;
}

// The keys the view handles itself: Shift with the arrows and the page keys
// moves the selection's free end (a step that may wait for the line count,
// as the window scrolls with it), Escape clears the selection.
struct OwnKey {
    int code;
    void (*act)(CKeloView& view);
};

const OwnKey kOwnKeys[] = {
    {kKeyShift + kVkLeft, [](CKeloView& v) { v.RunStep([&v] { v.m_pDisplay->ExtendSelection(-1); }); }},
    {kKeyShift + kVkRight, [](CKeloView& v) { v.RunStep([&v] { v.m_pDisplay->ExtendSelection(1); }); }},
    {kKeyShift + kVkUp, [](CKeloView& v) { v.RunStep([&v] { v.m_pDisplay->ExtendSelectionByRows(-1); }); }},
    {kKeyShift + kVkDown, [](CKeloView& v) { v.RunStep([&v] { v.m_pDisplay->ExtendSelectionByRows(1); }); }},
    {kKeyShift + kVkPrior, [](CKeloView& v) { v.RunStep([&v] { v.m_pDisplay->ExtendSelectionByPages(-1); }); }},
    {kKeyShift + kVkNext, [](CKeloView& v) { v.RunStep([&v] { v.m_pDisplay->ExtendSelectionByPages(1); }); }},
    {kVkEscape, [](CKeloView& v) { v.m_pDisplay->ClearSelection(); }},
};

const OwnKey* OwnKeyOf(int code)
{
    const auto key =
        std::find_if(std::begin(kOwnKeys), std::end(kOwnKeys), [code](const OwnKey& k) { return k.code == code; });
    return key == std::end(kOwnKeys) ? nullptr : key;
}

} // namespace

const CCommandTable<CKeloView> CKeloView::kCommands =
    Table{
        {ID_FILE_REFRESH, [](CKeloView& v, int) { v.m_group.Refresh(); }, EnabledWithDocumentData, false},
        {ID_VIEW_BIGGER_FONT, [](CKeloView& v, int) { v.StepScreenFont(kFontStep); }, Table::Enabled, false},
        {ID_VIEW_SMALLER_FONT, [](CKeloView& v, int) { v.StepScreenFont(-kFontStep); }, Table::Enabled, false},
        {ID_VIEW_SCREEN_FONT, Table::Call<&CKeloView::ChooseScreenFont>, Table::Enabled, false},
        {ID_VIEW_PRINTER_FONT, Table::Call<&CKeloView::ChoosePrinterFont>, Table::Enabled, false},
        {ID_VIEW_HIDE_NULLS, Table::Call<&CKeloView::FlipHideNulls>, ShowSwitch<&CKeloView::m_bHideNulls>, true},
        {ID_VIEW_UTF8, Table::Call<&CKeloView::FlipUtf8>, ShowSwitch<&CKeloView::m_bUtf8>, true},
        {ID_VIEW_DARK, Table::Call<&CKeloView::FlipDark>, ShowSwitch<&CKeloView::m_bDark>, true},
        {ID_VIEW_FOLLOW, Table::Call<&CKeloView::FlipFollow>, ShowSwitch<&CKeloView::m_bFollow>, true},
        {ID_INDICATOR_FOLLOW, nullptr, ShowFollowPane, false},
        {ID_EDIT_COPY, [](CKeloView& v, int) { v.CopySelection(false); }, EnabledWithSelection, false},
        {ID_EDIT_COPY_HEX, [](CKeloView& v, int) { v.CopySelection(true); }, EnabledWithSelection, false},
        {ID_EDIT_SELECT_ALL, [](CKeloView& v, int) { v.m_pDisplay->SelectAll(); }, EnabledWithDocumentData, false},
        {ID_EDIT_TOGGLE_BOOKMARK, [](CKeloView& v, int) { v.m_pDisplay->ToggleBookmark(); }, Table::Enabled, false},
        {ID_EDIT_NEXT_BOOKMARK, [](CKeloView& v, int) { v.RunStep([&v] { v.m_pDisplay->NextBookmark(); }); },
         EnabledWithBookmarks, false},
        {ID_EDIT_PREV_BOOKMARK, [](CKeloView& v, int) { v.RunStep([&v] { v.m_pDisplay->PreviousBookmark(); }); },
         EnabledWithBookmarks, false},
        {ID_EDIT_CLEAR_BOOKMARKS, [](CKeloView& v, int) { v.m_pDisplay->ClearBookmarks(); }, EnabledWithBookmarks,
         false},
        {ID_EDIT_FIND, Table::Call<&CKeloView::OnEditFind>, Table::Enabled, false},
        {IDC_FIND_NEXT, [](CKeloView& v, int) { v.FindAgain(true); }, EnabledWithSearchText, false},
        {IDC_FIND_PREVIOUS, [](CKeloView& v, int) { v.FindAgain(false); }, EnabledWithSearchText, false},
        {ID_EDIT_FIND_NEXT_MARKED, Table::Call<&CKeloView::OnFindNextMarked>, EnabledWithSelection, false},
        {ID_EDIT_FIND_ALL, Table::Call<&CKeloView::OnFindAll>, EnabledWithSearchTextAndPane, false},
        {ID_EDIT_GOTO, Table::Call<&CKeloView::OnEditGoto>, Table::Enabled, false},
        {ID_EDIT_GOTO_OFFSET, Table::Call<&CKeloView::OnEditGotoOffset>, EnabledWithDocumentData, false},
        {ID_VIEW_PROPERTIES, Table::Call<&CKeloView::OnViewProperties>, Table::Enabled, false},
        {ID_FILE_PRINT, Table::Call<&CKeloView::OnFilePrint>, Table::Enabled, false},
        {ID_FILE_PRINT_DIRECT, Table::Call<&CKeloView::OnFilePrint>, Table::Enabled, false},
        {IDC_LANDSCAPE, [](CKeloView& v, int) { v.FlipPrintSetting(v.m_bLandscape); },
         ShowSwitch<&CKeloView::m_bLandscape>, true},
        {IDC_IN_COLOUR, [](CKeloView& v, int) { v.FlipPrintSetting(v.m_bInColour); },
         ShowSwitch<&CKeloView::m_bInColour>, true},
    }
        .With(kModes | std::views::transform(&ModeCommand::id), SetMode, ShowMode, true)
        .With(
            kRowWidths | std::views::transform(&RowWidthCommand::id),
            [](CKeloView& v, int id) { v.SetBytesPerRow(BytesPerRowOf(id)); }, ShowRowWidth, true)
        .With(kMovements | std::views::transform(&Movement::id), Move, Table::Enabled, false)
        .With(std::views::iota(ID_INDICATOR_PANE1, ID_INDICATOR_PANE3 + 1), nullptr, ShowPane, false);

void CKeloView::StepScreenFont(int tenthsOfPoint)
{
    m_nScreenSize = std::max(m_nScreenSize + tenthsOfPoint, kSmallestFont);
    InvalidateAll();
}

void CKeloView::FlipHideNulls()
{
    m_bHideNulls = !m_bHideNulls;
    m_group.UpdateAllViews();
}

void CKeloView::FlipUtf8()
{
    m_bUtf8 = !m_bUtf8;
    InvalidateAll();
}

void CKeloView::FlipDark()
{
    SetDark(!m_bDark);
}

void CKeloView::SetBytesPerRow(int bytesPerRow)
{
    m_nBytesPerRow = bytesPerRow;
    m_pDisplay->SetBytesPerRow(bytesPerRow);
    InvalidateAll();
}

// Landscape and In color: the page and the preview's check boxes follow.
void CKeloView::FlipPrintSetting(bool& flag)
{
    flag = !flag;
    m_group.UpdateAllViews();
    emit PrintSettingsChanged();
}

void CKeloView::FindAgain(bool forward)
{
    m_pDisplay->SetSearchForward(forward);
    Search();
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
        title =
            QStringLiteral("Printer Font (%1)").arg(printer.isNull() ? QStringLiteral("PDF") : printer.printerName());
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
    return OwnKeyOf(code) ? code : 0;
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
    const OwnKey* key = OwnKeyOf(OwnKeyCode(*event));
    if (!key) {
        // Other keys are not the view's: in particular they must not scroll
        // the bars behind the display's back.
        event->ignore();
        return;
    }
    key->act(*this);
    event->accept();
}

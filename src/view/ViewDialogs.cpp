// The view's commands that ask the user first: Find, Goto, Go to Offset,
// Properties, Print and the copy of a large selection, and the search steps
// they share with the keys.

#include "doc/KeloDoc.h"
#include "engine/OffsetText.h"
#include "platform/qt/DisplayPath.h"
#include "print/PrintJob.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "view/BusyCursor.h"
#include "view/CountText.h"
#include "view/FindAllPane.h"
#include "view/FindDialog.h"
#include "view/GotoDialog.h"
#include "view/KeloView.h"
#include "view/LongStep.h"
#include "view/OffsetDialog.h"
#include "view/PropertiesDialog.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusTipEvent>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <variant>

using namespace cmd;

namespace {

// The length goes along because a string_view need not end in a NUL: exactly its own bytes are
// decoded.
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

struct OffsetErrorText {
    OffsetError error;
    std::string_view text;
};

// A text may hold a %1, where OffsetErrorMessage puts the length it is given. An error without a
// row here comes out as an empty message.
constexpr OffsetErrorText kOffsetErrors[] = {
    {OffsetError::Empty, res::kOffsetEmpty},       {OffsetError::NotANumber, res::kOffsetNotANumber},
    {OffsetError::TooLarge, res::kOffsetTooLarge}, {OffsetError::BeforeStart, res::kOffsetBeforeStart},
    {OffsetError::PastEnd, res::kOffsetPastEnd},
};

std::string OffsetErrorMessage(OffsetError error, std::int64_t length)
{
    for (const OffsetErrorText& entry : kOffsetErrors) {
        if (entry.error != error)
            continue;
        // QString::arg warns when a text has no place marker, so it is called only for a text that
        // has one.
        const QString text = Text(entry.text);
        return (text.contains(QStringLiteral("%1")) ? text.arg(CountText(length)) : text).toStdString();
    }
    return {};
}

} // namespace

// The dialog starts from the display's pattern and options. They are written back only when one of
// the three find commands closed it; with any other result pattern, options and history stay as
// they were.
void CKeloView::OnEditFind()
{
    CFindDlg dialog(window());
    dialog.m_strFind = m_pDisplay->GetPattern();
    const SearchOptions options = m_pDisplay->GetSearchOptions();
    dialog.m_bIgnoreCase = options.ignoreCase ? 1 : 0;
    dialog.m_bRegex = options.regex ? 1 : 0;
    dialog.m_history = m_defaults.m_findHistory;
    dialog.m_bCanFindAll = HasFindAllPane();
    // Returns the text of what is wrong, or nothing when the pattern may be used. Plain text
    // passes unseen; a regular expression is compiled as a trial and the result dropped. The UTF-8
    // mode is copied here, when the dialog is set up.
    dialog.m_check = [utf8 = m_pDisplay->Utf8()](const std::string& pattern, bool regex,
                                                 bool ignoreCase) -> std::optional<std::string> {
        if (!regex)
            return std::nullopt;
        const auto compiled = CSearchPattern::Compile(pattern, {PatternOptions::Kind::Regex, ignoreCase, utf8});
        if (const auto* error = std::get_if<PatternError>(&compiled))
            return std::string(res::kFindBadPattern) + error->Message();
        return std::nullopt;
    };
    const int result = dialog.exec();
    if (result != IDC_FIND_NEXT && result != IDC_FIND_PREVIOUS && result != IDC_FIND_ALL)
        return;
    // Told before the search runs, so a pattern without a hit is remembered too. The function may
    // be unset, and calling an empty std::function would throw.
    if (m_defaults.m_rememberPattern && !dialog.m_strFind.empty())
        m_defaults.m_rememberPattern(dialog.m_strFind);
    // Find All keeps the direction: F3 and Shift+F3 step as before.
    const bool forward = result == IDC_FIND_ALL ? options.forward : result == IDC_FIND_NEXT;
    m_pDisplay->SetSearchOptions({forward, dialog.m_bIgnoreCase != 0, dialog.m_bRegex != 0});
    m_pDisplay->SetPattern(dialog.m_strFind);
    if (result == IDC_FIND_ALL)
        OnFindAll();
    else
        Search();
    InvalidateAll();
}

void CKeloView::SetFindAllPane(CFindAllPane* pane)
{
    m_findAll = pane;
}

// Without a pane or a pattern there is nothing to run. The pane's Run gives back nothing when all
// went well, otherwise the text to show.
void CKeloView::OnFindAll()
{
    if (!m_findAll || m_pDisplay->m_strFind.empty())
        return;
    const std::optional<std::string> failure = m_findAll->Run(*this);
    if (!failure)
        return;
    // The event queue takes ownership of a posted event and deletes it, hence the bare new. The
    // event holds its own copy of the text, since it is handled only after this method has
    // returned.
    QCoreApplication::postEvent(
        this, new QStatusTipEvent(QString::fromUtf8(failure->data(), static_cast<qsizetype>(failure->size()))));
    QApplication::beep();
}

// The pattern is the selection up to its first NUL byte.
void CKeloView::OnFindNextMarked()
{
    m_pDisplay->SetSearchForward(true);
    const std::string selected = m_pDisplay->SelectedText();
    // Without a NUL, find gives npos and substr keeps the whole selection. A selection that begins
    // with a NUL leaves an empty pattern.
    m_pDisplay->SetPattern(selected.substr(0, selected.find('\0')));
    Search();
}

// Runs the display's search as a long step that shows its progress. It beeps when the search ran
// through without a hit or spent the matcher's limit; a search given up stays silent.
bool CKeloView::Search()
{
    CLongStep step(*m_pDisplay, *this, [this] { return Document().LinesCountedPercent(); });
    bool found = false;
    // 50 of 200 gives 25. A total of 0 counts as done, which also avoids dividing by zero.
    const auto percent = [](std::int64_t done, std::int64_t total) {
        return total > 0 ? static_cast<int>(done * 100 / total) : 100;
    };
    // Kept apart from found: found is false both for a search without a hit and for one given up,
    // and only the first may beep.
    bool ran = false;
    try {
        ran = step.Run([&] {
            found = m_pDisplay->Search(
                [&](std::int64_t done, std::int64_t total) { step.Poll(res::kSearching, percent(done, total)); });
        });
    } catch (const std::runtime_error& tooHard) {
        // A regular expression that spends the matcher's limit somewhere: the
        // search stops there, nothing moves, and the status bar says why.
        const std::string text = std::string(res::kSearchTooHard) + tooHard.what();
        QCoreApplication::postEvent(
            this, new QStatusTipEvent(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
        QApplication::beep();
        return false;
    }
    // A search given up says nothing more: the hit and the top stay.
    if (ran && !found)
        QApplication::beep();
    return found;
}

void CKeloView::OnEditGoto()
{
    CGotoDlg dialog(window());
    dialog.m_strLabel = QString::fromUtf8(res::kGotoLabel.data(), static_cast<int>(res::kGotoLabel.size()));
    // The field starts with the line now at the top, so accepting it unchanged asks for the place
    // already shown.
    dialog.m_strLine = QString::number(m_pDisplay->GetTopLine());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::int64_t target = CGotoDlg::NumberOf(dialog.m_strLine);
    RunStep([&] { m_pDisplay->GotoLine(target); });
    InvalidateAll();
}

void CKeloView::OnEditGotoOffset()
{
    COffsetDlg dialog(window());
    // Top and length are read once, so the prefilled offset, the check and its messages all rest
    // on the same values for as long as the dialog is open.
    const std::int64_t top = m_pDisplay->TopRowFirstByte();
    const std::int64_t length = m_pDisplay->m_nLength;
    // A top row starting at byte 255 is offered as 0xff.
    dialog.m_strOffset = QStringLiteral("0x") + QString::number(top, 16);
    // The type held tells the outcome: a number is the offset to go to, a string is the message
    // for the user.
    dialog.m_check = [top, length](const std::string& text) -> std::variant<std::int64_t, std::string> {
        const auto parsed = ParseOffset(text, top, length);
        if (const auto* error = std::get_if<OffsetError>(&parsed))
            return OffsetErrorMessage(*error, length);
        return std::get<std::int64_t>(parsed);
    };
    if (dialog.exec() != QDialog::Accepted)
        return;
    RunStep([&] { m_pDisplay->GotoOffset(dialog.m_nOffset); });
    InvalidateAll();
}

// Enter means Yes, as the default button. Escape or closing the box counts as No, the only button
// with a rejecting role, so true comes from Yes alone.
bool CKeloView::DefaultQuestion(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// A selection of exactly res::kCopyAskAboveBytes is still copied unasked; only a larger one needs
// a Yes.
void CKeloView::CopySelection(bool asHex)
{
    const std::int64_t bytes = m_pDisplay->SelectionLength();
    if (bytes > res::kCopyAskAboveBytes &&
        !m_ask(window(), Text(res::kCopyLargeTitle), Text(res::kCopyLargeQuestion).arg(CountText(bytes))))
        return;
    // Made after the question, so the busy cursor never lies over the box. The same limit decides
    // whether it is shown.
    CBusyCursor busy;
    if (bytes > res::kCopyAskAboveBytes)
        busy.Show();
    if (asHex)
        m_pDisplay->CopySelectionAsHex();
    else
        m_pDisplay->CopySelection();
}

// The file status is only displayed; the tab size is the one value taken back, and only when the
// dialog is accepted.
void CKeloView::OnViewProperties()
{
    CPropertiesDlg dialog(window());
    dialog.SetFileStatus(Document().Status());
    dialog.m_nTabSize = m_pDisplay->TabSize();
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_pDisplay->SetTabSize(dialog.m_nTabSize);
    InvalidateAll();
}

// Built from the members at each call. OnFilePrint asks for it once before the dialog and again
// when the page is written.
PrintSettings CKeloView::Printing() const
{
    return PrintSettings{m_strPrinterFace, m_nPrinterSize, m_bLandscape, m_bInColour};
}

// An accepted dialog leaves the user's choices in the printer object itself, where OnFilePrint
// reads the page range, the output file and the printer's name.
bool CKeloView::DefaultPrintChooser(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The print dialog, then page 1 from the window's top. A PDF file the dialog
// names is written with Kelo's own checks, and a failure is shown.
void CKeloView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, Printing());
    if (!m_choosePrint(printer, window()))
        return;
    // Only page 1 exists: pages without it print nothing, and that is no fault.
    if (!PrintsPageOne(printer))
        return;
    // The dialog may have changed the orientation: the view's flag decides.
    SetOrientation(printer, m_bLandscape);
    // QFile::encodeName gives the name in the bytes the file system uses. Qt leaves it empty when
    // no file was chosen; only the PDF branch uses it.
    const std::string name = QFile::encodeName(printer.outputFileName()).toStdString();
    // Filled inside the block and shown after it, so that the busy cursor object is gone before
    // the message box opens. Empty means the page went out.
    QString failure;
    {
        CBusyCursor busy;
        busy.Show();
        // The two ways report differently: PrintDisplayPage returns false on failure, WritePdfPage
        // returns the cause and nothing on success.
        if (!WritesPdfFile(printer)) {
            if (!PrintDisplayPage(printer, *m_pDisplay, Printing()))
                failure = QStringLiteral("Cannot print on %1").arg(printer.printerName());
        } else if (const auto cause = WritePdfPage(name, printer, *m_pDisplay, Printing())) {
            // Both values go into one arg call: a %2 inside the file name stays as it is, where
            // chained calls would replace it with the cause.
            failure = QStringLiteral("Cannot write %1\n\n%2").arg(DisplayPath(name), QString::fromLocal8Bit(*cause));
        }
    }
    if (failure.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelo"), failure, QMessageBox::Ok, window());
    box.setTextFormat(Qt::PlainText); // a name is never read as markup
    box.exec();
}

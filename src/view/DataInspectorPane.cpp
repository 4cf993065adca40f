/*
 * Follows a view by polling and lists what its bytes read as. While the pane is shown, a timer
 * calls Refresh, which takes a snapshot of the view, offset, selection flag and bytes and compares
 * it with m_seen. Only a difference rewrites the label and, through ShowRows, the table. The other
 * half serves the keyboard and the menu: both copy through Copy, and the event filter decides
 * which keys the table keeps from the window.
 */
#include "view/DataInspectorPane.h"

#include "engine/DataInspector.h"
#include "engine/FileDisplay.h"
#include "view/KeloView.h"
#include "view/ListKeys.h"
#include "view/PaneColours.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

} // namespace

CDataInspectorPane::CDataInspectorPane(Source source, QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_where(new QLabel), m_table(new QTableWidget(0, 2))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_where);
    layout->addWidget(m_table);
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Value")});
    m_table->verticalHeader()->hide();
    // Rows as tall as their text, so that every kind fits without scrolling.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->installEventFilter(this);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CDataInspectorPane::ShowMenu);
    m_look.setInterval(kLookMs);
    connect(&m_look, &QTimer::timeout, this, &CDataInspectorPane::Refresh);
    // Fills in the names with blank values, as no view is known yet. m_filled stays false, so the
    // first Refresh still writes the label.
    ShowRows({});
}

void CDataInspectorPane::Refresh()
{
    Seen now;
    now.view = m_source ? m_source() : nullptr;
    if (now.view) {
        const CFileDisplay& display = now.view->Display();
        now.selection = display.HasSelection();
        // The offset is held between 0 and the file length, so the count below cannot be negative.
        // In a file of 100 bytes, offset 97 leaves at most 3 bytes to read and offset 100 leaves
        // none.
        now.offset = std::clamp<std::int64_t>(display.SelectionOrTopStart(), 0, display.m_nLength);
        const auto count = std::min<std::int64_t>(display.m_nLength - now.offset, CDataInspector::kMaxBytes);
        if (display.m_pData)
            now.bytes.assign(reinterpret_cast<const char*>(display.m_pData + now.offset),
                             static_cast<std::size_t>(count));
    }
    const bool dark = now.view && now.view->m_bDark;
    // Colours are handled before the early return, because the dark flag is not part of the
    // snapshot and may change while the bytes stay the same.
    if (dark != m_dark) {
        m_dark = dark;
        PaneColours::Apply(*this, dark);
    }
    // Without a view the first snapshot equals the default m_seen; m_filled makes sure that "No
    // file" is written all the same.
    if (now == m_seen && m_filled)
        return;
    // Stored before ShowRows runs, which reads m_seen.view to choose between values and blanks.
    m_seen = std::move(now);
    m_filled = true;
    // A top row at offset 255 reads "Top row at 0xFF (255)".
    if (!m_seen.view)
        m_where->setText(QStringLiteral("No file"));
    else
        m_where->setText(QStringLiteral("%1 0x%2 (%3)")
                             .arg(m_seen.selection ? QStringLiteral("Selection at") : QStringLiteral("Top row at"))
                             .arg(QString::number(m_seen.offset, 16).toUpper())
                             .arg(QString::number(m_seen.offset)));
    ShowRows(m_seen.bytes);
}

// Without a view every row is blank; at the end of the file every row is cut.
void CDataInspectorPane::ShowRows(const std::string& bytes)
{
    const auto rows =
        CDataInspector::Rows(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        for (const int column : {0, 1}) {
            // Items are made once, owned by the table, and then only given new text.
            QTableWidgetItem* item = m_table->item(i, column);
            if (!item)
                m_table->setItem(i, column, item = new QTableWidgetItem);
            // The view decides here, not the bytes: they are empty both without a view and at the
            // end of a file, but only the first blanks the values.
            item->setText(column == 0 ? Text(row.name) : m_seen.view ? Text(row.text) : QString());
            // A long character name may be cut at the dock's edge.
            if (column == 1)
                item->setToolTip(item->text());
        }
    }
    m_table->resizeColumnToContents(0);
}

// Wide enough for the name and value of the widest number.
QSize CDataInspectorPane::sizeHint() const
{
    const QFontMetrics metrics = m_table->fontMetrics();
    const int width = metrics.horizontalAdvance(QStringLiteral("Float64 LE -2.2250738585072014e-308")) + 48;
    return {width, QWidget::sizeHint().height()};
}

QString CDataInspectorPane::Where() const
{
    return m_where->text();
}

// A row counts as selected when either of its cells is. ShowRows has put an item in both cells of
// each row, so none is null here.
QString CDataInspectorPane::CopiedText(bool all) const
{
    QStringList lines;
    for (int i = 0; i < m_table->rowCount(); ++i) {
        if (all)
            lines += m_table->item(i, 0)->text() + QLatin1Char('\t') + m_table->item(i, 1)->text();
        else if (m_table->item(i, 1)->isSelected() || m_table->item(i, 0)->isSelected())
            lines += m_table->item(i, 1)->text();
    }
    return lines.join(QLatin1Char('\n'));
}

void CDataInspectorPane::Copy(bool all) const
{
    const QString text = CopiedText(all);
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void CDataInspectorPane::ShowMenu(const QPoint& at)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, [this] { Copy(false); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!CopiedText(false).isEmpty());
    menu.addAction(QStringLiteral("Copy &All"), this, [this] { Copy(true); });
    // The table reports the position in its viewport's coordinates, so the viewport has to map it.
    menu.exec(m_table->viewport()->mapToGlobal(at));
}

void CDataInspectorPane::EnterTable()
{
    // A row that is already current is kept; otherwise the first row's value cell becomes current,
    // so there is something to copy.
    if (!m_table->currentIndex().isValid() && m_table->rowCount() > 0)
        m_table->setCurrentCell(0, 1);
    m_table->setFocus(Qt::ShortcutFocusReason);
}

void CDataInspectorPane::LeaveTable()
{
    // Asks for the view afresh, since the one in m_seen may be as old as the last look.
    if (CKeloView* view = m_source ? m_source() : nullptr)
        view->setFocus(Qt::ShortcutFocusReason);
}

bool CDataInspectorPane::TableHasFocus() const
{
    return m_table->hasFocus();
}

// Ctrl+C in the table copies its rows, not the view's selection, and the
// arrows and page keys move in it, not in the view: the table takes them from
// the window's shortcuts while it has the focus. Escape there gives the focus
// back to the view.
bool CDataInspectorPane::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched != m_table || !key)
        return QWidget::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool escape = press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier;
    // Accepting the override makes Qt send the key on as a normal press instead of firing a
    // shortcut. That press passes through this filter to the table, which moves its row.
    if (event->type() == QEvent::ShortcutOverride && IsListKey(*press)) {
        event->accept();
        return true;
    }
    // These keys also arrive twice. The override is only claimed, and the action waits for the
    // press, so that one keystroke copies or leaves once.
    if (press->matches(QKeySequence::Copy) || escape) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            escape ? LeaveTable() : Copy(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CDataInspectorPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Looks at once, so that the pane does not show old rows until the first tick.
    Refresh();
    m_look.start();
}

void CDataInspectorPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden pane reads nothing; m_seen stays for the comparison at the next show.
    m_look.stop();
}

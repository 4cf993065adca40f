/*
 * Lists the matching lines of a view's bytes in a table, filled by a scan that runs in short
 * slices of a timer. Run compiles the pattern, ties the pane to the view and starts the model on
 * it; Slice then steps the model, publishes the rows found and updates the count until the scan
 * ends. A change of the bytes comes back through OnBytesChanged, which carries the scan on or
 * starts it again with the kept query. Forget undoes the ties to the view and must run before
 * another view is taken.
 */
#include "view/FindAllPane.h"

#include "engine/MatchingLines.h"
#include "res/Resources.h"
#include "view/HitMarkDelegate.h"
#include "view/KeloView.h"
#include "view/ListKeys.h"
#include "view/MatchingLinesModel.h"
#include "view/PaneColours.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <variant>

namespace {
// The length is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

CFindAllPane::CFindAllPane(QWidget* parent)
    : QWidget(parent),
      m_model(new CMatchingLinesModel(this)),
      m_count(new QLabel),
      m_close(new QToolButton),
      m_list(new QTableView),
      m_marks(new CHitMarkDelegate(m_list))
{
    m_count->setObjectName(QStringLiteral("findAllCount"));
    m_close->setObjectName(QStringLiteral("findAllClose"));
    m_list->setObjectName(QStringLiteral("findAllList"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setToolTip(Text(res::kFindAllClose));
    m_close->setAutoRaise(true);
    m_list->setModel(m_model);
    // The table does not own a delegate set for a column; m_marks lives as long as the table
    // because it is the table's child.
    m_list->setItemDelegateForColumn(CMatchingLinesModel::TextColumn, m_marks);
    // Rows of one fixed height, placed by arithmetic: a tree view keeps an
    // item per row and lays them all out again after every insertion, which
    // made a million rows cost more than their scan.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    // The width cannot be dragged: Tell sets it from the rows.
    m_list->horizontalHeader()->setSectionResizeMode(CMatchingLinesModel::WhereColumn, QHeaderView::Fixed);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keys go to the table, which has the focus, so the pane can see them only through a filter.
    m_list->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 2, 2);
    top->addWidget(m_count, 1);
    top->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_list);
    hide();

    // An interval of 0 fires once the waiting events are handled, so input and painting get their
    // turn between slices.
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &CFindAllPane::Slice);
    connect(m_close, &QToolButton::clicked, this, &CFindAllPane::Close);
    // Enter, and a double click, activate a row.
    connect(m_list, &QAbstractItemView::activated, this, &CFindAllPane::GoTo);
}

CFindAllPane::~CFindAllPane() = default;

std::variant<CFindAllPane::Compiled, std::string> CFindAllPane::Compile(const Query& query)
{
    auto scan = CMatchingLines::Compile(query.text, query.options);
    if (const auto* error = std::get_if<PatternError>(&scan))
        return std::string(res::kFindBadPattern) + error->Message();
    // The same text compiles the same way again.
    auto marker = CSearchPattern::Compile(query.text, query.options);
    return Compiled{std::move(std::get<CMatchingLines>(scan)), std::move(std::get<CSearchPattern>(marker))};
}

// The pattern is compiled before anything is touched, so a bad one leaves the old list, its view
// and its scan as they were.
std::optional<std::string> CFindAllPane::Run(CKeloView& view)
{
    const CFileDisplay& display = view.Display();
    const SearchOptions options = display.GetSearchOptions();
    const Query query{display.GetPattern(),
                      {options.regex ? PatternOptions::Kind::Regex : PatternOptions::Kind::Literal, options.ignoreCase,
                       display.Utf8()}};
    auto compiled = Compile(query);
    if (auto* error = std::get_if<std::string>(&compiled))
        return std::move(*error);
    // A second run on the same view keeps the connections made before; connecting again would call
    // each slot twice for one signal.
    if (m_view != &view) {
        Forget();
        m_view = &view;
        m_viewGone = connect(&view, &QObject::destroyed, this, [this] {
            // Half destroyed, the view is no longer a view: it is not looked at.
            m_view = nullptr;
            m_model->Clear();
            Forget();
            hide();
        });
        m_bytesWatch = connect(&view, &CKeloView::BytesChanged, this, &CFindAllPane::OnBytesChanged);
        m_darkWatch = connect(&view, &CKeloView::DarkChanged, this, &CFindAllPane::ShowDark);
        view.viewport()->installEventFilter(this);
    }
    m_query = query;
    // DarkChanged tells only of later changes, so the present colours are taken here. The font and
    // the row height are also taken anew at each run: a font 16 pixels high gives rows of 18.
    ShowDark(view.m_bDark);
    m_list->setFont(view.ScreenFont());
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 2);
    show();
    m_list->setFocus();
    Start(std::move(std::get<Compiled>(compiled)));
    return std::nullopt;
}

// Needs m_view set. Used for a first list and for one begun again, so what the last scan left
// behind is reset here.
void CFindAllPane::Start(Compiled compiled)
{
    m_failure.clear();
    m_givenBack = 0;
    m_model->Start(m_view->Display(), std::move(compiled.scan), std::move(compiled.marker));
    // The timer starts before the first slice because that slice may finish the scan and stop it;
    // started afterwards, it would run on with nothing to scan.
    m_slice.start();
    // The first rows come at once, before the pane is first painted.
    Slice();
}

void CFindAllPane::Slice()
{
    if (!m_view || !m_model->HasScan()) {
        m_slice.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // At least one step runs, and the clock is read only between steps, so a slice can overrun.
    // With steps of 3 ms the checks come at 3, 6 and 9 ms, and the slice ends at 9.
    try {
        do
            done = m_model->Step(kStepBudget);
        while (!done && clock.elapsed() < kSliceMs);
    } catch (const std::runtime_error& tooHard) {
        // The rows found before the throw stay and are still published below; the scan just counts
        // as done, with its reason kept for the count text.
        m_failure = Text(res::kSearchTooHard) + QString::fromUtf8(tooHard.what());
        done = true;
    }
    // The first row becomes current only when the list goes from empty to filled, so a row the
    // user has chosen is not taken away by later slices.
    const bool first = m_model->rowCount() == 0;
    m_model->Publish();
    if (first && m_model->rowCount() > 0 && !m_list->currentIndex().isValid())
        m_list->setCurrentIndex(m_model->index(0, 0));
    // The pages of a mapped file the scan has passed go back to the system.
    const std::int64_t scanned = m_model->ScannedTo();
    // Each stretch is given back once: with 4096 given back and 12288 scanned, the call covers
    // 4096 to 12288 and the next one starts at 12288.
    if (scanned > m_givenBack) {
        m_view->Document().GiveBack(m_givenBack, scanned);
        m_givenBack = scanned;
    }
    // The timer must stop before Tell, since CountText takes a running timer to mean that the scan
    // is still on. The signal comes last, when the rows and the count are final.
    if (done)
        m_slice.stop();
    Tell();
    if (done)
        emit ScanEnded();
}

QString CFindAllPane::CountText() const
{
    const int rows = m_model->rowCount();
    // No rows take the plural text with 0. While the scan runs, the searching text replaces either
    // form.
    QString text = rows == 1 ? Text(res::kFindAllOneLine) : Text(res::kFindAllLines).arg(QLocale().toString(rows));
    if (Scanning())
        text = Text(res::kFindAllSearching).arg(QLocale().toString(rows));
    if (!m_failure.isEmpty())
        text += QStringLiteral(". ") + m_failure;
    return text;
}

void CFindAllPane::Tell()
{
    m_count->setText(CountText());
    // The where column holds the widest entry, the last.
    const int rows = m_model->rowCount();
    if (rows > 0) {
        const QString widest = m_model->Where(m_model->Line(rows - 1));
        const int width = m_list->fontMetrics().horizontalAdvance(widest + QStringLiteral("  "));
        // The section is resized only when the width differs, as Tell runs after every slice.
        if (width != m_list->horizontalHeader()->sectionSize(CMatchingLinesModel::WhereColumn))
            m_list->horizontalHeader()->resizeSection(CMatchingLinesModel::WhereColumn, width);
    }
}

// On growth the scan goes on to the new end, the rows found staying: a
// followed log keeps its list as lines come. Bytes read again are new bytes:
// the list starts again.
void CFindAllPane::OnBytesChanged(bool grown)
{
    if (!m_view || !m_model->HasScan())
        return;
    // A length below the one scanned counts as a replacement even when growth was reported: 1000
    // bytes scanned and 800 now means a new list. The kept query is compiled, not the view's
    // present pattern, so the list stays with what it was asked for.
    if (!grown || m_view->Display().m_nLength < m_model->ScannedLength()) {
        auto again = Compile(m_query);
        if (auto* compiled = std::get_if<Compiled>(&again))
            Start(std::move(*compiled));
        return;
    }
    m_model->TakeGrowth();
    // The mark moves back if the scan now resumes before it, so that pages read a second time are
    // given back a second time: 5000 given back and a scan at 4900 makes it 4900.
    m_givenBack = std::min(m_givenBack, m_model->ScannedTo());
    // After a failure the scan stays stopped; only a new list clears m_failure.
    if (!m_slice.isActive() && m_failure.isEmpty())
        m_slice.start();
    Tell();
}

void CFindAllPane::GoTo(const QModelIndex& index)
{
    if (!m_view || !index.isValid() || index.row() >= m_model->rowCount())
        return;
    // The line is copied out of the model before the step runs. Going through RunStep makes the
    // move a step of the view, like its scrolling.
    const MatchingLine line = m_model->Line(index.row());
    CKeloView& view = *m_view;
    view.RunStep([&] { view.Display().ShowHit({line.hitOffset, line.hitLength}); });
    view.InvalidateAll();
}

void CFindAllPane::ShowDark(bool dark)
{
    PaneColours::Apply(*this, dark);
    m_marks->SetDark(dark);
    // The delegate is no widget and only stores the flag, so the rows must be told to repaint.
    m_list->viewport()->update();
}

// Leaves the model's rows alone: the caller clears or replaces them. Disconnecting a connection
// that was never made does nothing, so this also works before the first run.
void CFindAllPane::Forget()
{
    m_slice.stop();
    disconnect(m_bytesWatch);
    disconnect(m_viewGone);
    disconnect(m_darkWatch);
    if (m_view)
        m_view->viewport()->removeEventFilter(this);
    m_view = nullptr;
}

void CFindAllPane::Close()
{
    // Forget sets m_view to null, so the view is kept here to receive the focus at the end.
    QPointer<CKeloView> view = m_view;
    Forget();
    m_model->Clear();
    hide();
    if (view)
        view->setFocus();
}

bool CFindAllPane::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the override makes Qt send the key to the table as a normal press instead of
    // firing a shortcut that uses the same key.
    if (watched == m_list && event->type() == QEvent::ShortcutOverride && IsListKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    // The view paints after a change of mode or UTF-8: the rows follow it.
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Paint)
        m_model->CheckLook();
    return false;
}

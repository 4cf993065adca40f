#include "view/KeloView.h"

#include "doc/KeloDoc.h"
#include "platform/qt/FontFactory.h"
#include "platform/qt/QtDeviceContext.h"
#include "res/Resources.h"
#include "view/ChangeBar.h"
#include "view/CountText.h"
#include "view/LongStep.h"
#include "view/ScrollInput.h"
#include "view/ViewGroup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

CKeloView::CKeloView(CViewGroup& group, ViewDefaults& defaults, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_pDisplay(std::make_unique<CFileDisplay>(this)),
      m_group(group),
      m_chooseFont(&CKeloView::DefaultFontChooser),
      m_choosePrint(&CKeloView::DefaultPrintChooser),
      m_ask(&CKeloView::DefaultQuestion),
      m_defaults(defaults),
      m_scrollInput(new CScrollInput(*m_pDisplay, *verticalScrollBar(), *horizontalScrollBar(), this)),
      m_changeBar(new CChangeBar([this] { m_group.Refresh(); }, this))
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // The display paints every pixel of the viewport; Qt need not erase it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    m_countWatch.setSingleShot(true);
    m_countWatch.setInterval(kCountWatchMs);
    connect(&m_countWatch, &QTimer::timeout, this, [this] { InvalidateAll(); });
    m_hitCountTime.setSingleShot(true);
    m_hitCountTime.setInterval(0);
    connect(&m_hitCountTime, &QTimer::timeout, this, &CKeloView::CountHitsSlice);
    m_noticeTime.setSingleShot(true);
    m_noticeTime.setInterval(kNoticeMs);
    connect(&m_noticeTime, &QTimer::timeout, this, [this] {
        m_notice.clear();
        InvalidateAll();
    });
    m_scrollInput->SetStepRunner([this](const std::function<void()>& step) { return RunStep(step); });
    m_group.Attach(this);
}

CKeloView::~CKeloView()
{
    m_group.Detach(this);
}

CKeloDoc& CKeloView::Document() const
{
    return m_group.Document();
}

bool CKeloView::RunStep(const std::function<void()>& step)
{
    CLongStep longStep(*m_pDisplay, *this, [this] { return Document().LinesCountedPercent(); });
    ++m_nSteps;
    const bool ran = longStep.Run(step);
    --m_nSteps;
    return ran;
}

void CKeloView::SetFollow(bool on)
{
    m_bFollow = on;
    if (!on)
        return;
    // Like the follow of a pager: what was added comes in, and the window
    // goes to the end.
    m_group.LookAtDisk();
    RunStep([this] { m_pDisplay->VScroll(ScrollCode::Bottom, 0); });
    ShowDiskChange(CKeloDoc::DiskChange::None);
    InvalidateAll();
}

void CKeloView::FlipFollow()
{
    SetFollow(!m_bFollow);
}

void CKeloView::ShowDiskChange(CKeloDoc::DiskChange change)
{
    using Change = CKeloDoc::DiskChange;
    std::string_view text;
    switch (change) {
    case Change::None:
        break;
    case Change::Grew:
        text = res::kDiskGrew;
        break;
    case Change::Changed:
        text = res::kDiskChanged;
        break;
    case Change::Replaced:
        text = res::kDiskReplaced;
        break;
    case Change::Gone:
        text = res::kDiskGone;
        break;
    }
    m_changeBar->Say(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    PlaceChangeBar();
}

void CKeloView::PlaceChangeBar()
{
    const int height = m_changeBar->isHidden() ? 0 : m_changeBar->sizeHint().height();
    if (viewportMargins().top() != height)
        setViewportMargins(0, height, 0, 0);
    // Over the viewport's width only: the scroll bar keeps its place beside it.
    if (height > 0) {
        const QRect shown = viewport()->geometry();
        m_changeBar->setGeometry(shown.left(), shown.top() - height, shown.width(), height);
    }
}

void CKeloView::FollowReread()
{
    const std::string_view text = res::kFollowReread;
    m_notice = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    m_noticeTime.start();
    InvalidateAll();
}

void CKeloView::OnInitialUpdate()
{
    m_strScreenFace = m_defaults.m_strScreenFace;
    m_nScreenSize = m_defaults.m_nScreenSize;
    m_strPrinterFace = m_defaults.m_strPrinterFace;
    m_nPrinterSize = m_defaults.m_nPrinterSize;
    m_bHideNulls = m_defaults.m_bHideNulls;
    m_bUtf8 = m_defaults.m_bUtf8;
    SetDark(m_defaults.m_bDark);
    m_nBytesPerRow = BytesPerRow::IsValid(m_defaults.m_nBytesPerRow) ? m_defaults.m_nBytesPerRow : BytesPerRow::kFit;
    m_pDisplay->SetBytesPerRow(m_nBytesPerRow);
    m_pDisplay->SetUtf8(m_bUtf8); // before the data: the mode is chosen with it
    const CKeloDoc& document = Document();
    // A stream shows what comes as it comes, as a pager does.
    m_bFollow = document.IsStream();
    m_pDisplay->SetData(document.Data(), document.Length(), document.Status(), document.LineFeeds());
    // A long pass over a mapped file gives back the pages it has read.
    m_pDisplay->SetGiveBack([this](std::int64_t from, std::int64_t to) { Document().GiveBack(from, to); });
    InvalidateAll();
}

void CKeloView::SetDark(bool dark)
{
    m_bDark = dark;
    m_changeBar->SetDark(dark);
    InvalidateAll();
    emit DarkChanged(dark);
}

QFont CKeloView::ScreenFont() const
{
    return MakePointFont(m_strScreenFace, m_nScreenSize, logicalDpiY());
}

void CKeloView::OnPrepareDC(CQtDeviceContext& dc)
{
    m_defaults.m_strScreenFace = m_strScreenFace;
    m_defaults.m_nScreenSize = m_nScreenSize;
    m_defaults.m_strPrinterFace = m_strPrinterFace;
    m_defaults.m_nPrinterSize = m_nPrinterSize;
    m_defaults.m_bHideNulls = m_bHideNulls;
    m_defaults.m_bUtf8 = m_bUtf8;
    m_defaults.m_bDark = m_bDark;
    m_defaults.m_nBytesPerRow = m_nBytesPerRow;
    dc.SelectFont(ScreenFont());
}

void CKeloView::OnDraw(CDeviceContext& dc)
{
    m_pDisplay->SetHideNulls(m_bHideNulls);
    m_pDisplay->SetUtf8(m_bUtf8);
    m_pDisplay->SetDark(m_bDark);
    m_pDisplay->DrawWindow(dc);
}

void CKeloView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    CQtDeviceContext dc(painter);
    OnPrepareDC(dc);
    OnDraw(dc);
    TellFileState();
    emit Drawn();
}

// Where a mapped file was cut shorter the view shows zeros: the status bar
// says so, without a box, at every paint until a reload takes the flag away.
// While the lines are counted it shows how far, and the view paints again
// now and then, so that the line numbers take the count as it comes.
void CKeloView::TellFileState()
{
    const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
    QString message;
    if (Document().CutShort())
        message = text(res::kFileCutShort);
    else if (!m_notice.isEmpty())
        message = m_notice;
    else if (m_pDisplay->HitOnView())
        message = HitTallyText();
    else if (Document().CountingLines())
        message = text(res::kCountingLines).arg(Document().LinesCountedPercent());
    if (Document().CountingLines() && !m_countWatch.isActive())
        m_countWatch.start();
    if (m_pDisplay->CountingHits() && !m_hitCountTime.isActive())
        m_hitCountTime.start();
    if (message.isEmpty() && m_toldState.isEmpty())
        return;
    m_toldState = message;
    // Posted: the main window's status bar is not repainted from inside this paint.
    QCoreApplication::postEvent(this, new QStatusTipEvent(message));
}

QString CKeloView::HitTallyText() const
{
    const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
    const CFileDisplay::HitTally tally = m_pDisplay->Tally();
    if (tally.number == 0)
        return text(res::kHitNotCounted).arg(CountText(tally.counted));
    return text(tally.complete ? res::kHitOf : res::kHitOfSoFar).arg(CountText(tally.number), CountText(tally.counted));
}

// A slice of the count at a time, so that the window stays quick to answer;
// none while a step runs, as the bytes are the step's.
void CKeloView::CountHitsSlice()
{
    if (InStep()) {
        m_hitCountTime.start(kCountWatchMs);
        return;
    }
    QElapsedTimer slice;
    slice.start();
    bool done = false;
    while (!done && slice.elapsed() < kHitSliceMs)
        done = m_pDisplay->CountHits(kHitSliceBytes);
    if (!done)
        m_hitCountTime.start(0);
    if (done || !m_hitTold.isValid() || m_hitTold.elapsed() >= kHitTellMs) {
        m_hitTold.start();
        if (m_pDisplay->HitOnView())
            TellFileState();
    }
}

void CKeloView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    PlaceChangeBar();
    InvalidateAll();
}

void CKeloView::moveEvent(QMoveEvent* event)
{
    QAbstractScrollArea::moveEvent(event);
    InvalidateAll();
}

void CKeloView::wheelEvent(QWheelEvent* event)
{
    if (m_scrollInput->Wheel(*event))
        event->accept();
    else
        QAbstractScrollArea::wheelEvent(event);
}

void CKeloView::scrollContentsBy(int, int)
{
}

// A press starts a selection unless a drag is still on; Qt sends the moves and
// the release to the view wherever the pointer goes, so every drag ends.
void CKeloView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (!m_bDragging) {
        const QPoint p = event->position().toPoint();
        m_pDisplay->BeginSelection(p.x(), p.y());
        m_bDragging = true;
    }
    event->accept();
}

void CKeloView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        const QPoint p = event->position().toPoint();
        m_pDisplay->DragSelection(p.x(), p.y());
    }
    event->accept();
}

void CKeloView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bDragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    m_pDisplay->DragSelection(p.x(), p.y());
    m_bDragging = false;
    event->accept();
}

bool CKeloView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    Rect cell;
    std::string text;
    if (m_pDisplay->GetCellInfo(help->pos().x(), help->pos().y(), cell, text) && !text.empty()) {
        // The tip stays while the pointer is inside the cell; leaving it asks again.
        const QRect area(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
        QToolTip::showText(help->globalPos(), QString::fromStdString(text), viewport(), area);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

Rect CKeloView::ClientRect() const
{
    const QRect r = viewport()->rect();
    return Rect{0, 0, r.width(), r.height()};
}

void CKeloView::InvalidateAll()
{
    viewport()->update();
}

void CKeloView::SetScrollBar(ScrollBarKind kind, const ScrollBarState& state)
{
    m_scrollInput->SetBar(kind, state);
}

// The bytes go as they are, with no conversion of any kind: Qt hands the
// data of text/plain to X clients unchanged.
bool CKeloView::SetClipboardText(const std::string& bytes)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(mime);
    return true;
}

Colour CKeloView::WindowColour() const
{
    const QColor c = palette().color(QPalette::Base);
    return MakeColour(c.red(), c.green(), c.blue());
}

#include "view/KeloView.h"

#include "doc/KeloDoc.h"
#include "platform/FontFactory.h"
#include "platform/QtDeviceContext.h"
#include "view/ScrollInput.h"
#include "view/ViewGroup.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

CKeloView::CKeloView(CViewGroup& group, ViewDefaults& defaults, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_pDisplay(std::make_unique<CFileDisplay>(this)),
      m_group(group),
      m_chooseFont(&CKeloView::DefaultFontChooser),
      m_defaults(defaults),
      m_scrollInput(new CScrollInput(*m_pDisplay, *verticalScrollBar(), *horizontalScrollBar(), this))
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // The display paints every pixel of the viewport; Qt need not erase it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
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

void CKeloView::OnInitialUpdate()
{
    m_strScreenFace = m_defaults.m_strScreenFace;
    m_nScreenSize = m_defaults.m_nScreenSize;
    m_strPrinterFace = m_defaults.m_strPrinterFace;
    m_nPrinterSize = m_defaults.m_nPrinterSize;
    m_bHideNulls = m_defaults.m_bHideNulls;
    const CKeloDoc& document = Document();
    m_pDisplay->SetData(document.Data(), document.Length(), document.Status());
    InvalidateAll();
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
    dc.SelectFont(ScreenFont());
}

void CKeloView::OnDraw(CDeviceContext& dc)
{
    m_pDisplay->SetHideNulls(m_bHideNulls);
    m_pDisplay->DrawWindow(dc);
}

void CKeloView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    CQtDeviceContext dc(painter);
    OnPrepareDC(dc);
    OnDraw(dc);
}

void CKeloView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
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

void CKeloView::scrollContentsBy(int, int) {}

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
    // The display gives the range of the whole bar and the page it shows; Qt
    // wants the range of the first value the page may start at.
    QScrollBar* bar = kind == ScrollBarKind::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int page = std::max(state.page, 1);
    const int maximum = std::max(state.minimum, state.maximum - page + 1);
    const QSignalBlocker block(bar);
    bar->setRange(state.minimum, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(std::clamp(state.position, state.minimum, maximum));
}

Colour CKeloView::WindowColour() const
{
    const QColor c = palette().color(QPalette::Base);
    return MakeColour(c.red(), c.green(), c.blue());
}

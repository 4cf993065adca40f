/*
 * Handles a drag that begins on a small box and ends in a callback with a position. A left press
 * creates a rubber band over the area, moves shift it, and a release removes it and reports where
 * the pointer was. The band's pointer doubles as the drag state: while it is null, moves and
 * releases do nothing. Positions are converted to the area's coordinates and are not clamped, so
 * the callback must judge them.
 */
#include "app/SplitBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyle>
#include <qdrawutil.h>

namespace {
constexpr int kBoxDepth = 10; // pixels along the scroll bar
constexpr int kLineWidth = 3;
} // namespace

CSplitBox::CSplitBox(Qt::Orientation splits, QWidget* area, Split split)
    : m_splits(splits), m_area(area), m_split(std::move(split))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Rows are split by dragging down, columns by dragging right.
    setCursor(m_splits == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    setToolTip(m_splits == Qt::Vertical ? QStringLiteral("Drag down to split the window")
                                        : QStringLiteral("Drag right to split the window"));
}

CSplitBox::~CSplitBox()
{
    delete m_line;
}

QSize CSplitBox::sizeHint() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The box is as thick as the style's scroll bar, so it fits at the bar's end.
    return m_splits == Qt::Vertical ? QSize(extent, kBoxDepth) : QSize(kBoxDepth, extent);
}

// A raised button face with two grip lines across it, the way splitter bars
// are drawn.
void CSplitBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    qDrawShadePanel(&painter, r, palette(), false, 1, &palette().brush(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    const QPoint c = r.center();
    // The lines lie one pixel either side of the centre, leaving a gap between them.
    for (int offset : {-1, 1}) {
        if (m_splits == Qt::Vertical)
            painter.drawLine(r.left() + 3, c.y() + offset, r.right() - 3, c.y() + offset);
        else
            painter.drawLine(c.x() + offset, r.top() + 3, c.x() + offset, r.bottom() - 3);
    }
}

int CSplitBox::PositionInArea(const QPoint& local) const
{
    // mapTo needs the area to be an ancestor of this box.
    const QPoint p = mapTo(m_area, local);
    return m_splits == Qt::Vertical ? p.y() : p.x();
}

void CSplitBox::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent widget; the area's pointer is null once that widget
    // is destroyed.
    if (event->button() != Qt::LeftButton || !m_area) {
        event->ignore();
        return;
    }
    m_line = new QRubberBand(QRubberBand::Line, m_area);
    // Places the line before it is shown, so that it first appears under the pointer.
    mouseMoveEvent(event);
    m_line->show();
}

void CSplitBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_line || !m_area)
        return;
    const int at = PositionInArea(event->position().toPoint());
    const QRect area = m_area->rect();
    // Centred on the pointer: at 40 with a width of 3, the line covers pixels 39 to 41.
    m_line->setGeometry(m_splits == Qt::Vertical ? QRect(0, at - kLineWidth / 2, area.width(), kLineWidth)
                                                 : QRect(at - kLineWidth / 2, 0, kLineWidth, area.height()));
}

void CSplitBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_line)
        return;
    // The line goes before the callback runs, as that may rearrange the area.
    delete m_line;
    m_line = nullptr;
    // Letting go of another button during the drag ends it without a split.
    if (event->button() == Qt::LeftButton && m_area)
        m_split(PositionInArea(event->position().toPoint()));
}

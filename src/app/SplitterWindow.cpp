#include "app/SplitterWindow.h"

#include "app/SplitBox.h"
#include "view/KeloView.h"

#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The outer splitter stacks one or two row splitters; each row splitter holds
// one or two views. The bars are dragged as outlines and applied when let go,
// so a pane is judged by the size it is left with.

namespace {

// The pane of two that was left under the minimum, or -1.
int PaneBelowMinimum(const QList<int>& sizes)
{
    if (sizes.size() < 2)
        return -1;
    return sizes[0] < CSplitterWindow::kMinimumPane ? 0 : sizes[1] < CSplitterWindow::kMinimumPane ? 1 : -1;
}

void Discard(QWidget* widget)
{
    widget->hide();
    widget->setParent(nullptr); // leaves its splitter at once
    widget->deleteLater();
}

} // namespace

CSplitterWindow::CSplitterWindow(ViewFactory factory, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory)), m_outer(new QSplitter(Qt::Vertical, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);
    m_outer->setChildrenCollapsible(true);
    m_outer->setOpaqueResize(false);
    connect(m_outer, &QSplitter::splitterMoved, this, [this] { OnRowsMoved(); });
    m_outer->addWidget(MakeRow());
    PlaceSplitBoxes();
}

QSplitter* CSplitterWindow::MakeRow()
{
    auto* row = new QSplitter(Qt::Horizontal);
    row->setChildrenCollapsible(true);
    row->setOpaqueResize(false);
    for (int c = 0; c < m_columns; ++c)
        row->addWidget(m_factory(nullptr));
    connect(row, &QSplitter::splitterMoved, this, [this, row] { OnColumnsMoved(row); });
    return row;
}

QSplitter* CSplitterWindow::RowSplitter(int row) const
{
    return static_cast<QSplitter*>(m_outer->widget(row));
}

std::vector<CKeloView*> CSplitterWindow::Panes() const
{
    std::vector<CKeloView*> panes;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (auto* view = qobject_cast<CKeloView*>(RowSplitter(r)->widget(c)))
                panes.push_back(view);
    return panes;
}

CKeloView* CSplitterWindow::ActivePane() const
{
    const auto panes = Panes();
    for (CKeloView* pane : panes)
        if (pane->hasFocus() || pane->viewport()->hasFocus())
            return pane;
    for (CKeloView* pane : panes)
        if (pane->property("lastActive").toBool())
            return pane;
    return panes.empty() ? nullptr : panes.front();
}

CSplitBox* CSplitterWindow::RowSplitBox() const
{
    return m_rowBox;
}

CSplitBox* CSplitterWindow::ColumnSplitBox() const
{
    return m_columnBox;
}

void CSplitterWindow::AddRow(int firstHeight)
{
    if (m_rows == 2)
        return;
    const int h = std::max(m_outer->height(), 2 * kMinimumPane);
    m_outer->addWidget(MakeRow());
    m_rows = 2;
    m_outer->setSizes({firstHeight, h - firstHeight});
    if (m_columns == 2)
        RowSplitter(1)->setSizes(RowSplitter(0)->sizes());
}

void CSplitterWindow::AddColumn(int firstWidth)
{
    if (m_columns == 2)
        return;
    const int w = std::max(m_outer->width(), 2 * kMinimumPane);
    m_columns = 2;
    for (int r = 0; r < m_rows; ++r) {
        RowSplitter(r)->addWidget(m_factory(nullptr));
        RowSplitter(r)->setSizes({firstWidth, w - firstWidth});
    }
}

void CSplitterWindow::RemoveRow(int row)
{
    if (m_rows < 2)
        return;
    Discard(RowSplitter(row));
    m_rows = 1;
}

void CSplitterWindow::RemoveColumn(int column)
{
    if (m_columns < 2)
        return;
    for (int r = 0; r < m_rows; ++r)
        Discard(RowSplitter(r)->widget(column));
    m_columns = 1;
}

void CSplitterWindow::SplitAll()
{
    AddRow(std::max(m_outer->height(), 2 * kMinimumPane) / 2);
    AddColumn(std::max(m_outer->width(), 2 * kMinimumPane) / 2);
    PlaceSplitBoxes();
}

void CSplitterWindow::SplitRowsAt(int y)
{
    const int at = y - m_outer->y();
    if (m_rows == 2 || at < kMinimumPane || m_outer->height() - at < kMinimumPane)
        return;
    AddRow(at);
    PlaceSplitBoxes();
}

void CSplitterWindow::SplitColumnsAt(int x)
{
    const int at = x - m_outer->x();
    if (m_columns == 2 || at < kMinimumPane || m_outer->width() - at < kMinimumPane)
        return;
    AddColumn(at);
    PlaceSplitBoxes();
}

// The split arrives from inside the bar's own mouse handling: the bar may be
// deleted only once that is over.
void CSplitterWindow::OnRowsMoved()
{
    if (m_adjusting || m_rows < 2)
        return;
    QTimer::singleShot(0, this, [this] {
        const int small = PaneBelowMinimum(m_outer->sizes());
        if (m_rows < 2 || small < 0)
            return;
        RemoveRow(small);
        PlaceSplitBoxes();
    });
}

void CSplitterWindow::OnColumnsMoved(QSplitter* source)
{
    if (m_adjusting || m_columns < 2)
        return;
    // The rows share their column split.
    const QList<int> sizes = source->sizes();
    m_adjusting = true;
    for (int r = 0; r < m_rows; ++r)
        if (RowSplitter(r) != source)
            RowSplitter(r)->setSizes(sizes);
    m_adjusting = false;
    QTimer::singleShot(0, this, [this] {
        const int small = PaneBelowMinimum(RowSplitter(0)->sizes());
        if (m_columns < 2 || small < 0)
            return;
        RemoveColumn(small);
        PlaceSplitBoxes();
    });
}

// The row box sits above the vertical scroll bar of the top right pane while
// there is one row, the column box left of the horizontal scroll bar of the
// bottom left pane while there is one column.
void CSplitterWindow::PlaceSplitBoxes()
{
    for (QPointer<CSplitBox>* box : {&m_rowBox, &m_columnBox})
        if (*box)
            (*box)->deleteLater(); // a box may be reporting the split that got us here
    m_rowBox = nullptr;
    m_columnBox = nullptr;
    const auto panes = Panes();
    if (panes.empty())
        return;
    if (m_rows == 1) {
        m_rowBox = new CSplitBox(Qt::Vertical, this, [this](int y) { SplitRowsAt(y); });
        panes[static_cast<size_t>(m_columns - 1)]->addScrollBarWidget(m_rowBox, Qt::AlignTop);
    }
    if (m_columns == 1) {
        m_columnBox = new CSplitBox(Qt::Horizontal, this, [this](int x) { SplitColumnsAt(x); });
        panes[static_cast<size_t>((m_rows - 1) * m_columns)]->addScrollBarWidget(m_columnBox, Qt::AlignLeft);
    }
}

void CSplitterWindow::CyclePane(int step)
{
    const auto panes = Panes();
    if (panes.empty())
        return;
    const auto current = std::find(panes.begin(), panes.end(), ActivePane());
    const int index = static_cast<int>(current - panes.begin());
    const int count = static_cast<int>(panes.size());
    CKeloView* next = panes[static_cast<size_t>(((index + step) % count + count) % count)];
    for (CKeloView* pane : panes)
        pane->setProperty("lastActive", pane == next);
    next->setFocus(Qt::OtherFocusReason);
}

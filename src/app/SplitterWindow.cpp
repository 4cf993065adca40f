#include "app/SplitterWindow.h"

#include "view/KeloView.h"

#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The outer splitter stacks two row splitters; each row splitter holds two
// cells. A cell without a view is an empty placeholder kept at size 0, so that
// its handle sits at the edge ready to be dragged out.

namespace {

QWidget* MakePlaceholder()
{
    auto* placeholder = new QWidget;
    placeholder->setMinimumSize(0, 0);
    return placeholder;
}

} // namespace

CSplitterWindow::CSplitterWindow(ViewFactory factory, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory)), m_outer(new QSplitter(Qt::Vertical, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);
    m_outer->setChildrenCollapsible(true);
    for (int r = 0; r < 2; ++r) {
        auto* row = new QSplitter(Qt::Horizontal);
        row->setChildrenCollapsible(true);
        m_outer->addWidget(row);
        for (int c = 0; c < 2; ++c)
            row->addWidget(MakePlaceholder());
        connect(row, &QSplitter::splitterMoved, this, [this, row] { OnColumnsMoved(row); });
    }
    connect(m_outer, &QSplitter::splitterMoved, this, [this] { OnRowsMoved(); });
    Rebuild();
    m_outer->setSizes({1, 0});
    for (int r = 0; r < 2; ++r)
        RowSplitter(r)->setSizes({1, 0});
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

// Makes a view in every cell inside the grid and a placeholder in every cell
// outside it.
void CSplitterWindow::Rebuild()
{
    m_adjusting = true;
    for (int r = 0; r < 2; ++r) {
        QSplitter* row = RowSplitter(r);
        const QList<int> sizes = row->sizes();
        for (int c = 0; c < 2; ++c) {
            QWidget* cell = row->widget(c);
            const bool wanted = r < m_rows && c < m_columns;
            const bool isView = qobject_cast<CKeloView*>(cell) != nullptr;
            if (wanted == isView)
                continue;
            // Made without a parent: a splitter takes any new child as a pane of its own.
            QWidget* replacement = wanted ? m_factory(nullptr) : MakePlaceholder();
            row->replaceWidget(c, replacement);
            cell->hide();
            cell->deleteLater();
        }
        row->setSizes(sizes);
    }
    m_adjusting = false;
}

void CSplitterWindow::SetRows(int rows)
{
    m_rows = std::clamp(rows, 1, 2);
    Rebuild();
    const int h = std::max(height(), 2 * kMinimumPane);
    m_outer->setSizes(m_rows == 2 ? QList<int>{h / 2, h - h / 2} : QList<int>{h, 0});
}

void CSplitterWindow::SetColumns(int columns)
{
    m_columns = std::clamp(columns, 1, 2);
    Rebuild();
    const int w = std::max(width(), 2 * kMinimumPane);
    for (int r = 0; r < 2; ++r)
        RowSplitter(r)->setSizes(m_columns == 2 ? QList<int>{w / 2, w - w / 2} : QList<int>{w, 0});
}

void CSplitterWindow::SplitAll()
{
    SetRows(2);
    SetColumns(2);
}

void CSplitterWindow::OnRowsMoved()
{
    if (m_adjusting)
        return;
    const QList<int> sizes = m_outer->sizes();
    const int rows = (sizes.value(0) >= kMinimumPane && sizes.value(1) >= kMinimumPane) ? 2 : 1;
    if (rows == m_rows)
        return;
    // A first row dragged away leaves the second row's views in place as the
    // only row; the grid keeps its first row either way.
    m_rows = rows;
    Rebuild();
    if (rows == 1)
        QTimer::singleShot(0, this, [this] { m_outer->setSizes({std::max(height(), 1), 0}); });
}

void CSplitterWindow::OnColumnsMoved(QSplitter* source)
{
    if (m_adjusting)
        return;
    const QList<int> sizes = source->sizes();
    // The two rows share their column split.
    m_adjusting = true;
    for (int r = 0; r < 2; ++r)
        if (RowSplitter(r) != source)
            RowSplitter(r)->setSizes(sizes);
    m_adjusting = false;
    const int columns = (sizes.value(0) >= kMinimumPane && sizes.value(1) >= kMinimumPane) ? 2 : 1;
    if (columns == m_columns)
        return;
    m_columns = columns;
    Rebuild();
    if (columns == 1)
        QTimer::singleShot(0, this, [this] {
            for (int r = 0; r < 2; ++r)
                RowSplitter(r)->setSizes({std::max(width(), 1), 0});
        });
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

/*
 * Builds a document's window from a splitter, which calls back into MakeView for its views, and
 * one Find All pane that those views share. The views' signals are passed on as the frame's own,
 * and pane commands go from the table to the splitter.
 */
#include "app/ChildFrame.h"

#include "app/SplitterWindow.h"
#include "res/CommandIds.h"
#include "view/FindAllPane.h"
#include "view/KeloView.h"

#include <QApplication>
#include <QSplitter>
#include <QVBoxLayout>

CChildFrame::CChildFrame(CViewGroup& group, ViewDefaults& defaults, QWidget* parent)
    : QWidget(parent),
      m_group(group),
      m_defaults(defaults),
      m_findAll(new CFindAllPane),
      m_splitter(new CSplitterWindow([this](QWidget* p) { return MakeView(p); }, this))
{
    // The user drags the border between the views and the pane.
    auto* split = new QSplitter(Qt::Vertical);
    // Neither part can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    split->addWidget(m_splitter);
    split->addWidget(m_findAll);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    // The pane that had the focus last stays the active one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus that goes elsewhere, or nowhere (now is null), matches no pane and leaves the
        // marks alone.
        for (CKeloView* pane : m_splitter->Panes())
            if (now && (now == pane || now == pane->viewport()))
                for (CKeloView* other : m_splitter->Panes())
                    other->setProperty("lastActive", other == pane);
    });
}

CChildFrame::~CChildFrame() = default;

CKeloView* CChildFrame::MakeView(QWidget* parent)
{
    auto* view = new CKeloView(m_group, m_defaults, parent);
    // The pane and the signals are connected before OnInitialUpdate, so the view has them from its
    // first update on.
    view->SetFindAllPane(m_findAll);
    connect(view, &CKeloView::Drawn, this, &CChildFrame::ViewDrawn);
    connect(view, &CKeloView::DarkChanged, this, &CChildFrame::ViewDarkChanged);
    view->OnInitialUpdate();
    return view;
}

CKeloView* CChildFrame::ActiveView() const
{
    return m_splitter->ActivePane();
}

// One table serves all frames, so each handler gets its frame as an argument instead of capturing
// it.
const CCommandTable<CChildFrame> CChildFrame::kCommands = {
    {cmd::ID_WINDOW_SPLIT, [](CChildFrame& f, int) { f.m_splitter->SplitAll(); }, Table::Enabled, false},
    {cmd::ID_NEXT_PANE, [](CChildFrame& f, int) { f.m_splitter->CyclePane(1); }, Table::Enabled, false},
    {cmd::ID_PREV_PANE, [](CChildFrame& f, int) { f.m_splitter->CyclePane(-1); }, Table::Enabled, false},
};

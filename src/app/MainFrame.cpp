#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/RecentFileList.h"
#include "app/ToolBarIcons.h"
#include "doc/KeloDoc.h"
#include "platform/qt/CommandRouter.h"
#include "platform/qt/DisplayPath.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "view/DataInspectorPane.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <map>

namespace {

using namespace cmd;

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

void EnabledWithDocument(const CMainFrame& frame, CCommandUI& ui)
{
    ui.enabled = frame.ActiveChild() != nullptr;
}

// The bars' switches: checked while the bar is shown.
void ShowToolBarState(const CMainFrame& frame, CCommandUI& ui)
{
    ui.enabled = true;
    ui.checked = !frame.ToolBar()->isHidden();
}

void ShowStatusBarState(const CMainFrame& frame, CCommandUI& ui)
{
    ui.enabled = true;
    ui.checked = !frame.statusBar()->isHidden();
}

void ShowInspectorState(const CMainFrame& frame, CCommandUI& ui)
{
    ui.enabled = !frame.InPreview();
    ui.checked = !frame.InspectorDock()->isHidden();
}

void EnabledOutsidePreview(const CMainFrame& frame, CCommandUI& ui)
{
    ui.enabled = !frame.InPreview();
}

// Keeps a tool button from showing a tool tip: for commands whose string has
// no tip part.
class NoToolTip final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// A name as a menu entry shows it: an ampersand in it is a character, not the
// mark of a shortcut key.
QString MenuEntryName(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString DocumentTitle(const CViewGroup& group)
{
    return DisplayPath(std::filesystem::path(group.Document().PathName()).filename().string());
}

} // namespace

CMainFrame::CMainFrame(CCommandRouter& router, const CRecentFileList& recent, OpenFile open)
    : m_router(router), m_recent(recent), m_open(std::move(open)), m_mdi(new QMdiArea(this))
{
    setWindowTitle(Text(res::kAppTitle));
    setWindowIcon(ProgramIcon());
    // The document windows, or the print preview in their place.
    m_pages = new QStackedWidget;
    m_pages->addWidget(m_mdi);
    setCentralWidget(m_pages);
    setAcceptDrops(true);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildInspector();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        UpdateMenus();
        UpdateTitles();
        m_router.ScheduleUpdate();
    });
    UpdateMenus();
    resize(1000, 700);
}

CMainFrame::~CMainFrame()
{
    // The document windows go while the frame is being torn down: their
    // signals must no longer reach it.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        disconnect(window, nullptr, this, nullptr);
}

// One action per command of the menus, the tool bar and the key table, with
// its text, prompt, tip and keys.
void CMainFrame::BuildActions()
{
    std::map<int, QString> texts;
    for (const auto& popups : {res::MainMenu(), res::DocumentMenu()})
        for (const auto& popup : popups)
            for (const auto& item : popup.items)
                if (item.id && !texts.count(item.id))
                    texts[item.id] = Text(item.text);
    std::map<int, QList<QKeySequence>> keys;
    for (const auto& accelerator : res::Accelerators())
        keys[accelerator.id].append(QKeySequence(
            QKeyCombination(Qt::KeyboardModifiers(accelerator.modifiers), static_cast<Qt::Key>(accelerator.key))));

    std::map<int, bool> ids;
    for (const auto& [id, text] : texts)
        ids[id] = true;
    for (const auto& [id, list] : keys)
        ids[id] = true;
    for (const int id : res::ToolBar())
        if (id)
            ids[id] = true;

    for (const auto& [id, unused] : ids) {
        QAction* action = m_router.Action(id);
        const QString text = texts.count(id) ? texts[id] : Text(res::Tip(id));
        action->setText(text);
        action->setStatusTip(Text(res::Prompt(id)));
        action->setToolTip(Text(res::Tip(id)));
        action->setEnabled(false);
        if (keys.count(id)) {
            action->setShortcuts(keys[id]);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // Key-only commands work from the window, with no menu item.
        addAction(action);
    }
}

void CMainFrame::BuildMenus()
{
    auto build = [this](std::span<const res::Popup> popups, std::vector<QMenu*>& menus) {
        for (const auto& popup : popups) {
            auto* menu = new QMenu(Text(popup.text), this);
            for (const auto& item : popup.items) {
                if (item.id == 0)
                    menu->addSeparator();
                else
                    menu->addAction(m_router.Action(item.id));
            }
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                m_router.UpdateAll();
                if (menu->title() == QLatin1String("&Window"))
                    FillWindowMenu(menu);
            });
            menus.push_back(menu);
        }
    };
    build(res::MainMenu(), m_mainMenu);
    build(res::DocumentMenu(), m_documentMenu);
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    for (const int id : res::ToolBar()) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_router.Action(id);
        action->setIcon(ToolBarIcon(id));
        // A menu item with an icon shows its check mark only as a faint frame
        // round the icon: checkable items show a plain check mark instead.
        action->setIconVisibleInMenu(!action->isCheckable());
        m_toolBar->addAction(action);
        if (res::Tip(id).empty())
            m_toolBar->widgetForAction(action)->installEventFilter(new NoToolTip(action));
    }
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    m_idleMessage = Text(res::kIdleMessage);
    connect(bar, &QStatusBar::messageChanged, this, [this, bar](const QString& message) {
        if (message.isEmpty())
            bar->showMessage(m_idleMessage);
    });
    bar->showMessage(m_idleMessage);
    const QString sizeText = Text(res::kIndicatorSizeText);
    const auto ids = res::Indicators();
    for (size_t i = 1; i < ids.size(); ++i) {
        auto* pane = new QLabel;
        // The description, not the name: a label's accessible name is its
        // text, which a named label would no longer give a screen reader.
        pane->setAccessibleDescription(Text(res::IndicatorName(ids[i])));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(sizeText) + 8);
        pane->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(pane);
        m_indicators.push_back(pane);
    }
    connect(&m_router, &CCommandRouter::Updated, this, [this] { UpdateIndicators(); });
}

void CMainFrame::BuildInspector()
{
    m_inspector = new CDataInspectorPane([this] {
        CChildFrame* child = ActiveChild();
        return child && !InPreview() ? child->ActiveView() : nullptr;
    });
    m_inspectorDock = new QDockWidget(QStringLiteral("Data Inspector"), this);
    m_inspectorDock->setObjectName(QStringLiteral("dataInspector"));
    m_inspectorDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_inspectorDock->setWidget(m_inspector);
    addDockWidget(Qt::RightDockWidgetArea, m_inspectorDock);
    m_inspectorDock->hide();
    // Its own close button turns the menu item's check mark off too.
    connect(m_inspectorDock, &QDockWidget::visibilityChanged, &m_router, &CCommandRouter::ScheduleUpdate);
}

// The panes show what the active view says, each at least as wide as it was
// first made.
void CMainFrame::UpdateIndicators()
{
    const auto ids = res::Indicators();
    for (size_t i = 0; i < m_indicators.size(); ++i) {
        QLabel* pane = m_indicators[i];
        const CCommandUI ui = m_router.Query(ids[i + 1]);
        pane->setEnabled(ui.enabled);
        const QString text = ui.enabled ? QString::fromStdString(ui.text) : QString();
        if (pane->property("firstWidth").isNull())
            pane->setProperty("firstWidth", pane->minimumWidth());
        const int fitted = pane->fontMetrics().horizontalAdvance(text) + 2 + 8;
        pane->setMinimumWidth(std::max(fitted, pane->property("firstWidth").toInt()));
        pane->setText(text);
    }
}

void CMainFrame::UpdateMenus()
{
    const bool document = ActiveChild() != nullptr;
    if (document == m_showingDocumentMenu && !menuBar()->actions().isEmpty())
        return;
    m_showingDocumentMenu = document;
    menuBar()->clear();
    for (QMenu* menu : MenuOf(document))
        menuBar()->addMenu(menu);
    UpdateRecentFiles();
}

void CMainFrame::UpdateRecentFiles()
{
    const auto& entries = m_recent.Entries();
    for (int i = 0; i < res::kRecentFiles; ++i) {
        QAction* action = m_router.Action(ID_FILE_MRU_FILE1 + i);
        action->setStatusTip(Text(res::Prompt(ID_FILE_MRU_FILE1 + i)));
        if (static_cast<size_t>(i) < entries.size()) {
            action->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(MenuEntryName(DisplayPath(entries[static_cast<size_t>(i)]))));
            action->setVisible(true);
        } else {
            action->setText(Text("Recent File"));
            action->setVisible(i == 0); // the greyed placeholder of an empty list
        }
    }
    for (auto* menus : {&m_mainMenu, &m_documentMenu}) {
        QMenu* file = menus->front();
        QAction* placeholder = m_router.Action(ID_FILE_MRU_FILE1);
        for (int i = 1; i < res::kRecentFiles; ++i) {
            QAction* entry = m_router.Action(ID_FILE_MRU_FILE1 + i);
            file->removeAction(entry);
        }
        QAction* before = nullptr;
        const auto actions = file->actions();
        const int at = static_cast<int>(actions.indexOf(placeholder));
        if (at >= 0 && at + 1 < actions.size())
            before = actions[at + 1];
        for (int i = 1; i < res::kRecentFiles; ++i)
            file->insertAction(before, m_router.Action(ID_FILE_MRU_FILE1 + i));
    }
}

void CMainFrame::FillWindowMenu(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->property("windowEntry").toBool())
            menu->removeAction(action), action->deleteLater();
    const auto windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty("windowEntry", true);
    int n = 1;
    for (QMdiSubWindow* window : windows) {
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(MenuEntryName(window->windowTitle())));
        entry->setProperty("windowEntry", true);
        entry->setStatusTip(QStringLiteral("Activate this window"));
        entry->setCheckable(true);
        entry->setChecked(window == m_mdi->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, window] { m_mdi->setActiveSubWindow(window); });
    }
}

CChildFrame* CMainFrame::ActiveChild() const
{
    // The current window stays current while another program is active, and
    // the window that started the preview while the preview hides it.
    QMdiSubWindow* window = InPreview() ? m_windowBeforePreview.data() : m_mdi->currentSubWindow();
    return window ? qobject_cast<CChildFrame*>(window->widget()) : nullptr;
}

std::vector<CChildFrame*> CMainFrame::Children() const
{
    std::vector<CChildFrame*> children;
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window->widget()))
            children.push_back(child);
    return children;
}

QMdiSubWindow* CMainFrame::AddChild(CChildFrame* child)
{
    QMdiSubWindow* window = m_mdi->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(windowIcon());
    window->resize(640, 420);
    ReleaseTableKeys(window);
    // The panes follow the active view as it scrolls, selects, reloads and
    // grows: each of those paints it. Queued, as a label is not changed from
    // inside another widget's paint, and once for a burst of paints.
    connect(child, &CChildFrame::ViewDrawn, this, [this] {
        if (m_indicatorsPending)
            return;
        m_indicatorsPending = true;
        QTimer::singleShot(0, this, [this] {
            m_indicatorsPending = false;
            UpdateIndicators();
        });
    });
    connect(window, &QMdiSubWindow::windowStateChanged, this, [this] { UpdateTitles(); });
    // The inspector takes a view's dark colours as the view does.
    connect(child, &CChildFrame::ViewDarkChanged, this, [this] {
        if (m_inspectorDock->isVisible())
            m_inspector->Refresh();
    });
    // Once the window is gone: while it is being destroyed it is still listed.
    connect(window, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            UpdateMenus();
            UpdateTitles();
        });
    });
    window->show();
    UpdateTitles();
    return window;
}

// The window's system menu binds keys of its own (Close on Ctrl+W, for one);
// where they are keys of the accelerator table, the table's command keeps them.
void CMainFrame::ReleaseTableKeys(QMdiSubWindow* window) const
{
    QList<QKeySequence> tableKeys;
    for (const auto& [id, action] : m_router.Actions())
        tableKeys += action->shortcuts();
    QMenu* menu = window->systemMenu();
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        QList<QKeySequence> kept;
        for (const QKeySequence& key : action->shortcuts())
            if (!tableKeys.contains(key))
                kept.append(key);
        action->setShortcuts(kept);
    }
}

void CMainFrame::UpdateTitles()
{
    std::map<const CViewGroup*, int> windowsOf;
    for (CChildFrame* child : Children())
        ++windowsOf[&child->Group()];
    std::map<const CViewGroup*, int> numbered;
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window->widget());
        if (!child)
            continue;
        QString title = DocumentTitle(child->Group());
        if (windowsOf[&child->Group()] > 1)
            title += QStringLiteral(":%1").arg(++numbered[&child->Group()]);
        window->setWindowTitle(title);
    }
    // A maximized document window adds " - [title]" to the caption itself.
    QMdiSubWindow* activeWindow = m_mdi->currentSubWindow();
    const bool named = ActiveChild() && activeWindow && !activeWindow->isMaximized();
    setWindowTitle(named ? Text(res::kAppTitle) + QStringLiteral(" - ") + activeWindow->windowTitle()
                         : Text(res::kAppTitle));
}

bool CMainFrame::ToolBarShown() const
{
    return InPreview() ? m_toolBarBeforePreview : !m_toolBar->isHidden();
}

bool CMainFrame::InspectorShown() const
{
    return InPreview() ? m_inspectorBeforePreview : !m_inspectorDock->isHidden();
}

// The inspector's key: it shows the dock, as the menu item does; pressed with
// the dock shown it moves the focus into the table, so that a value can be
// reached and copied from the keyboard; pressed there it hides the dock and
// the view takes the focus back.
void CMainFrame::StepInspectorFocus()
{
    if (m_inspectorDock->isHidden()) {
        m_inspectorDock->show();
    } else if (!m_inspector->TableHasFocus()) {
        m_inspector->EnterTable();
    } else {
        m_inspector->LeaveTable();
        m_inspectorDock->hide();
    }
}

void CMainFrame::SetIdleMessage(const QString& text)
{
    QStatusBar* bar = statusBar();
    // A prompt that is up stays; the new text shows once it goes.
    const bool idle = bar->currentMessage() == m_idleMessage || bar->currentMessage().isEmpty();
    m_idleMessage = text;
    if (idle)
        bar->showMessage(m_idleMessage);
}

void CMainFrame::BeginPreview(QWidget* preview)
{
    if (m_preview)
        return;
    m_preview = preview;
    m_windowBeforePreview = m_mdi->currentSubWindow();
    m_focusBeforePreview = QApplication::focusWidget();
    m_toolBarBeforePreview = m_toolBar->isVisible();
    m_inspectorBeforePreview = !m_inspectorDock->isHidden();
    menuBar()->hide();
    m_toolBar->hide();
    m_inspectorDock->hide();
    m_pages->addWidget(preview);
    m_pages->setCurrentWidget(preview);
    // The preview's keys are its own while it is shown.
    for (const auto& [id, action] : m_router.Actions()) {
        m_keysBeforePreview[action] = action->shortcuts();
        action->setShortcuts({});
    }
    preview->setFocus();
}

void CMainFrame::EndPreview()
{
    if (!m_preview)
        return;
    QWidget* preview = m_preview;
    // The menu bar first: a maximized window puts its system icon and its
    // buttons back into the menu bar, and its name into the caption, only
    // when it is shown again in a menu bar that is shown.
    menuBar()->show();
    m_pages->setCurrentWidget(m_mdi);
    m_pages->removeWidget(preview);
    preview->hide();
    preview->deleteLater();
    m_preview = nullptr;
    m_toolBar->setVisible(m_toolBarBeforePreview);
    m_inspectorDock->setVisible(m_inspectorBeforePreview);
    for (const auto& [action, keys] : m_keysBeforePreview)
        action->setShortcuts(keys);
    m_keysBeforePreview.clear();
    if (m_windowBeforePreview)
        m_mdi->setActiveSubWindow(m_windowBeforePreview);
    if (m_focusBeforePreview)
        m_focusBeforePreview->setFocus(Qt::OtherFocusReason);
    m_windowBeforePreview = nullptr;
    m_focusBeforePreview = nullptr;
    SetIdleMessage(Text(res::kIdleMessage));
    m_router.ScheduleUpdate();
}

const CCommandTable<CMainFrame> CMainFrame::kCommands = {
    {ID_VIEW_TOOLBAR, [](CMainFrame& f, int) { f.m_toolBar->setVisible(!f.m_toolBar->isVisible()); }, ShowToolBarState,
     true},
    {ID_VIEW_STATUS_BAR, [](CMainFrame& f, int) { f.statusBar()->setVisible(!f.statusBar()->isVisible()); },
     ShowStatusBarState, true},
    {ID_VIEW_DATA_INSPECTOR, [](CMainFrame& f, int) { f.m_inspectorDock->setVisible(f.m_inspectorDock->isHidden()); },
     ShowInspectorState, true},
    {ID_DATA_INSPECTOR_KEY, Table::Call<&CMainFrame::StepInspectorFocus>, EnabledOutsidePreview, false},
    {ID_WINDOW_CASCADE, [](CMainFrame& f, int) { f.m_mdi->cascadeSubWindows(); }, EnabledWithDocument, false},
    {ID_WINDOW_TILE_HORZ, [](CMainFrame& f, int) { f.m_mdi->tileSubWindows(); }, EnabledWithDocument, false},
    {ID_WINDOW_ARRANGE, Table::Call<&CMainFrame::ArrangeIcons>, EnabledWithDocument, false},
    {ID_FILE_CLOSE, Table::Call<&CMainFrame::CloseActiveDocument>, EnabledWithDocument, false},
};

// Lines the minimised document windows up along the bottom edge.
void CMainFrame::ArrangeIcons()
{
    int x = 0;
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        if (!window->isMinimized())
            continue;
        window->move(x, m_mdi->viewport()->height() - window->height());
        x += window->width();
    }
}

// Closes every window of the active document, which closes the document.
void CMainFrame::CloseActiveDocument()
{
    CChildFrame* active = ActiveChild();
    if (!active)
        return;
    const CViewGroup* group = &active->Group();
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window->widget());
        if (child && &child->Group() == group)
            window->close();
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // The path's bytes, percent-encoded in the URL, whatever they are.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() &&
            !m_open(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString()))
            break;
    event->acceptProposedAction();
}

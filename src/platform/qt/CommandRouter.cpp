/*
 * Connects actions to command targets: a triggered action goes through Execute, which walks the
 * route, and the action's state comes back through Query. Updates are not made at once but
 * gathered by ScheduleUpdate into one UpdateAll per turn of the event loop, asked for by executed
 * commands and by the application-wide event filter.
 */
#include "platform/qt/CommandRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

CCommandRouter::CCommandRouter(Route route, Tables tables, QObject* parent)
    : QObject(parent), m_route(std::move(route)), m_tables(std::move(tables))
{
    // User input may change what is enabled: update after it is handled.
    QCoreApplication::instance()->installEventFilter(this);
}

CCommandRouter::~CCommandRouter()
{
    // The application object may already be gone when the router is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QAction* CCommandRouter::Action(int id)
{
    auto found = m_actions.find(id);
    if (found != m_actions.end())
        return found->second;
    auto* action = new QAction(this);
    action->setData(id);
    action->setCheckable(IsCheckable(id));
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions.emplace(id, action);
    return action;
}

bool CCommandRouter::IsCheckable(int id) const
{
    for (const CCommandCatalog* table : m_tables)
        if (table->IsCheckable(id))
            return true;
    return false;
}

bool CCommandRouter::Execute(int id)
{
    // Disabled actions do not trigger, but keys and tests may ask directly:
    // the route decides either way.
    for (CCommandTarget* target : m_route()) {
        if (target && target->HandlesCommand(id)) {
            target->OnCommand(id);
            // A checkable action flips its own check mark when triggered; the update puts it back
            // to what the target reports.
            ScheduleUpdate();
            return true;
        }
    }
    return false;
}

CCommandUI CCommandRouter::Query(int id) const
{
    CCommandUI ui;
    ui.id = id;
    bool handled = false;
    for (CCommandTarget* target : m_route()) {
        if (!target)
            continue;
        // A target that answers the update settles the state, even to disabled. One that only
        // handles the command ends the walk and leaves it enabled and unchecked.
        if (target->OnUpdateCommand(ui))
            return ui;
        if (target->HandlesCommand(id)) {
            handled = true;
            break;
        }
    }
    ui.enabled = handled;
    ui.checked = false;
    return ui;
}

void CCommandRouter::UpdateAll()
{
    // Cleared before the handlers run, so that a request made during the update queues another
    // one.
    m_updatePending = false;
    for (auto& [id, action] : m_actions) {
        const CCommandUI ui = Query(id);
        action->setEnabled(ui.enabled);
        // setChecked does not emit triggered, so showing a state never runs the command.
        if (action->isCheckable())
            action->setChecked(ui.checked);
    }
    emit Updated();
}

void CCommandRouter::ScheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, &CCommandRouter::UpdateAll);
}

bool CCommandRouter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        ScheduleUpdate();
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver; the filter only watches.
    return false;
}

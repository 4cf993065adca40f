#pragma once

#include "platform/CommandTable.h"
#include "platform/CommandTarget.h"

#include <QObject>

#include <functional>
#include <map>
#include <vector>

class QAction;

// Routes command ids to the first target on the route that handles them, and
// keeps every command's action enabled and checked as the update handlers
// say, at idle time. A command nothing on the route handles is disabled.
class CCommandRouter final : public QObject {
    Q_OBJECT
public:
    using Route = std::function<std::vector<CCommandTarget*>()>;
    // The command tables of every kind of target the route may hold.
    using Tables = std::vector<const CCommandCatalog*>;

    CCommandRouter(Route route, Tables tables, QObject* parent);
    ~CCommandRouter() override;

    // The one action of a command; triggering it runs the command. It is
    // checkable where a table says the command is an on/off switch.
    QAction* Action(int id);
    [[nodiscard]] const Tables& CommandTables() const { return m_tables; }
    [[nodiscard]] bool IsCheckable(int id) const;
    [[nodiscard]] const std::map<int, QAction*>& Actions() const { return m_actions; }

    // Runs the command; false when nothing handled it.
    bool Execute(int id);
    // What the update handlers say of the command now.
    [[nodiscard]] CCommandUI Query(int id) const;
    // Runs the update handlers of every action.
    void UpdateAll();
    // Runs them once the pending events are done.
    void ScheduleUpdate();

signals:
    // After every update of the actions: for what else shows command states.
    void Updated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Route m_route;
    Tables m_tables;
    std::map<int, QAction*> m_actions;
    bool m_updatePending = false;
};

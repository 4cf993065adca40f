#pragma once

#include "platform/CommandTarget.h"

#include <initializer_list>
#include <utility>
#include <vector>

// What a row of a command table says of its command, whatever the target.
struct CCommandFacts {
    int id = 0;
    bool runs = false;      // the target runs the command
    bool updates = false;   // the target sets the command's state
    bool checkable = false; // an on/off switch: its menu item and button show a check mark
};

// The commands of one kind of target, seen without a target: the router makes
// every command's action from them before any view exists, and the checks walk
// them against the menus and keys.
class CCommandCatalog {
public:
    virtual ~CCommandCatalog() = default;

    [[nodiscard]] virtual std::vector<CCommandFacts> Facts() const = 0;
    [[nodiscard]] bool IsCheckable(int id) const
    {
        for (const CCommandFacts& facts : Facts())
            if (facts.id == id)
                return facts.checkable;
        return false;
    }
};

// A target's commands, one row each: what runs the command, what sets its
// state, and whether it is an on/off switch. A command without a row is left
// to the next target on the route.
template <class T>
class CCommandTable final : public CCommandCatalog {
public:
    // Runs the command; the id tells apart the commands that share a function.
    using RunFunction = void (*)(T& target, int id);
    // Sets ui.enabled, an on/off switch's ui.checked, a pane's ui.text; ui.id
    // names the command.
    using UpdateFunction = void (*)(const T& target, CCommandUI& ui);

    struct Row {
        int id;
        RunFunction run;       // null where the target only shows a state (a status pane, a key kept off)
        UpdateFunction update; // every row has one: Enabled where nothing turns the command off
        bool checkable;
    };

    CCommandTable(std::initializer_list<Row> rows) : m_rows(rows) {}

    // The table with a row more for each id: a family of commands that another
    // table lists, all run and updated by the same two functions.
    template <class Ids>
    [[nodiscard]] CCommandTable With(const Ids& ids, RunFunction run, UpdateFunction update, bool checkable) &&
    {
        for (const int id : ids)
            m_rows.push_back({id, run, update, checkable});
        return std::move(*this);
    }

    [[nodiscard]] bool Runs(int id) const
    {
        const Row* row = Find(id);
        return row && row->run;
    }
    void Run(T& target, int id) const
    {
        if (const Row* row = Find(id); row && row->run)
            row->run(target, id);
    }
    // False when the table has no update for the command.
    bool Update(const T& target, CCommandUI& ui) const
    {
        const Row* row = Find(ui.id);
        if (!row || !row->update)
            return false;
        row->update(target, ui);
        return true;
    }

    [[nodiscard]] std::vector<CCommandFacts> Facts() const override
    {
        std::vector<CCommandFacts> facts;
        for (const Row& row : m_rows)
            facts.push_back({row.id, row.run != nullptr, row.update != nullptr, row.checkable});
        return facts;
    }

    // The update of a command that is always there to run.
    static void Enabled(const T&, CCommandUI& ui) { ui.enabled = true; }
    static void Disabled(const T&, CCommandUI& ui) { ui.enabled = false; }
    // A row's run that calls a member function which needs no id.
    template <void (T::*Member)()>
    static void Call(T& target, int)
    {
        (target.*Member)();
    }

private:
    [[nodiscard]] const Row* Find(int id) const
    {
        for (const Row& row : m_rows)
            if (row.id == id)
                return &row;
        return nullptr;
    }

    std::vector<Row> m_rows;
};

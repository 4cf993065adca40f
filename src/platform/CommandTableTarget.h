#pragma once

#include "platform/CommandTable.h"
#include "platform/CommandTarget.h"

// A command target whose commands are the rows of its table, T::kCommands:
// whether it handles a command, running it and its state are lookups there.
template <class T>
class CCommandTableTarget : public CCommandTarget {
public:
    [[nodiscard]] bool HandlesCommand(int id) const final { return T::kCommands.Runs(id); }
    void OnCommand(int id) final { T::kCommands.Run(static_cast<T&>(*this), id); }
    bool OnUpdateCommand(CCommandUI& ui) final { return T::kCommands.Update(static_cast<const T&>(*this), ui); }

protected:
    using Table = CCommandTable<T>;
};

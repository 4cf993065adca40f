#pragma once

#include <string>

// The state an update handler gives a command: enabled, checked, and for a
// status-bar pane its text.
struct CCommandUI {
    int id = 0;
    bool enabled = false;
    bool checked = false;
    std::string text;
};

// Something on the route of a command: the active view, its frame, the
// application. A target handles a command or leaves it to the next one.
class CCommandTarget {
public:
    CCommandTarget() = default;
    CCommandTarget(const CCommandTarget&) = delete;
    CCommandTarget& operator=(const CCommandTarget&) = delete;
    virtual ~CCommandTarget() = default;

    // Whether OnCommand has a handler for the id.
    [[nodiscard]] virtual bool HandlesCommand(int id) const = 0;
    virtual void OnCommand(int id) = 0;
    // Sets the command's state; false when the target has no update handler
    // for it (a command it handles is then simply enabled).
    virtual bool OnUpdateCommand(CCommandUI& ui)
    {
        (void)ui;
        return false;
    }
};

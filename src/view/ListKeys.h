#pragma once

class QKeyEvent;

// The keys a list or table of a pane moves and jumps with (the arrows, the
// page keys, Home, End, Enter and Escape, without modifiers). The window binds
// some of them to the view's scrolling; a pane's list takes them back while it
// has the focus by accepting their shortcut override.
[[nodiscard]] bool IsListKey(const QKeyEvent& key);

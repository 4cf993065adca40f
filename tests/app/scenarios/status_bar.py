#!/usr/bin/python3
# Prints the status bar of the program whose process id is given as a screen
# reader reads it over the AT-SPI accessibility bus: one line a pane that says
# what it is, "DESCRIPTION: TEXT". Ends with 1 while the program has no status
# bar on the bus (not yet registered, or gone).
#   status_bar.py PID
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def status_bar(node):
    if node.get_role() == Atspi.Role.STATUS_BAR:
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child and status_bar(child)
        if found:
            return found
    return None


def main():
    # A program that does not answer fails the read at once; the scenario
    # reads again.
    Atspi.set_timeout(2000, 5000)
    try:
        app = application(int(sys.argv[1]))
        bar = app and status_bar(app)
        if bar is None:
            return 1
        for i in range(bar.get_child_count()):
            pane = bar.get_child_at_index(i)
            if pane.get_description():
                print(f"{pane.get_description()}: {pane.get_name()}".rstrip())
    except GLib.Error as error:
        print(f"status_bar.py: {error.message}", file=sys.stderr)
        return 1
    return 0


sys.exit(main())

#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The colours of the widgets beside a view (the change bar, the Find All
// list, the data inspector) in the view's colour table: the system's own for
// the light table, and for the dark one the dark table's window, text and
// selection colours, so that a dark window has no light pane in it.
namespace PaneColours {

// The dark palette of every role the panes' widgets paint with; the light one
// is the application's.
[[nodiscard]] QPalette Palette(bool dark);
// A bar that tells the user something: a tool tip's colours over the palette.
[[nodiscard]] QPalette NoticePalette(bool dark);
// The background of a hit in a listed line and the text drawn on it: the
// table's colours for the other hits of the pattern.
[[nodiscard]] QColor HitMark(bool dark);
[[nodiscard]] QColor HitMarkText(bool dark);
// Gives the widget and its children the table's colours. The light table
// leaves it inheriting its parent's, as it was made.
void Apply(QWidget& widget, bool dark);

} // namespace PaneColours

#pragma once

#include <QFont>
#include <QIcon>

// A tool bar button's icon: the user's icon theme's where the resource table
// names one the theme has, else the image drawn from the table.
[[nodiscard]] QIcon ToolBarIcon(int commandId);

// The font a drawn square's label is written in, sized for a square of
// squareSize pixels and a label of labelLength characters.
[[nodiscard]] QFont ToolBarLabelFont(int squareSize, int labelLength);

// The program's icon: the theme's "kelo" once installed, else the copy built
// into the program.
[[nodiscard]] QIcon ProgramIcon();

#pragma once

#include <QIcon>

// The 16 x 16 images of the tool bar and the program's icon, drawn from the
// resource tables.
[[nodiscard]] QIcon ToolBarIcon(int commandId);
[[nodiscard]] QIcon ProgramIcon();

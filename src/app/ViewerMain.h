#pragma once

#include "app/CommandLine.h"

// Runs the viewer's window system part for the command line.
int RunViewer(int argc, char** argv, const CommandLine& line);

// Whether a window system is there to show a window on: an X or Wayland
// display, or a platform that the caller chose.
[[nodiscard]] bool HasDisplay();

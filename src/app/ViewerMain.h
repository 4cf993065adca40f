#pragma once

#include "app/CommandLine.h"

// Runs the viewer's window system part for the command line.
int RunViewer(int argc, char** argv, const CommandLine& line);

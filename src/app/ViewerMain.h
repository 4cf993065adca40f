#pragma once

#include "app/CommandLine.h"

// Runs the viewer's window system part for the command line. Without a
// display it can reach, it hands the files to a running Kelo if there is one,
// and otherwise says so and ends with 1.
int RunViewer(int argc, char** argv, const CommandLine& line);

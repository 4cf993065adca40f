#pragma once

#include "app/CommandLine.h"

// Prints page 1 of the command line's file as its print switch says, with
// no window: on Qt's offscreen platform, display or not. The exit
// status: 0 when the page was printed, 1 with a message otherwise.
int RunPrint(int argc, char** argv, const CommandLine& line);

// Times one search step over a whole file, as a window takes it: the file is
// read as the document reads it, with the index of its line feeds, and a
// window shows it; then a step runs from the far end (the top going forwards,
// the end going backwards), and on a hit the window paints it. A pattern that
// is not in the file makes the step read every byte. Prints the seconds of
// the step and its paint, and the offset of the hit or "none". --counted waits,
// untimed, until the line feeds of a mapped file are all counted, so that the
// step has the memory to itself.
//
//   kelo_search_timer FILE PATTERN [--ignore-case] [--backward] [--counted]

#include "TimedWindow.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argv[2][0] == '\0') {
        std::cerr << "usage: kelo_search_timer FILE PATTERN [--ignore-case] [--backward] [--counted]\n";
        return 2;
    }
    bool ignoreCase = false;
    bool backward = false;
    bool counted = false;
    for (int i = 3; i < argc; ++i) {
        ignoreCase |= std::strcmp(argv[i], "--ignore-case") == 0;
        backward |= std::strcmp(argv[i], "--backward") == 0;
        counted |= std::strcmp(argv[i], "--counted") == 0;
    }
    CTimedWindow window;
    if (!window.Open(argv[1], {}))
        return 1;
    if (counted)
        window.AwaitLineCount();
    CFileDisplay& display = window.Display();
    display.SetSearchOptions({!backward, ignoreCase});
    display.SetPattern(argv[2]);
    if (backward)
        display.m_nFoundOffset = window.Length(); // a step back from the end
    bool found = false;
    const double seconds = window.Time([&] { found = display.Search(); });
    std::printf("%.6f %s\n", seconds, found ? std::to_string(display.m_nFoundOffset).c_str() : "none");
    return 0;
}

// The peak resident size of a window's tour of a file: the file opened (in
// the detected mode, or the one given), Ctrl+End (awaiting the line count, as
// the window does), Ctrl+Home, then a search forward through the whole file. Prints the seconds of the
// tour, the peak resident size of the process in KiB, and the offset of the
// hit or "none". The same tour of a tiny file gives the size of an empty Kelo.
//
//   kelo_peak_timer FILE PATTERN [--mode raw|hex|text|wrap]

#include "TimedWindow.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    CTimedWindow::Options options;
    options.awaitLines = true;
    if (argc == 5 && std::strcmp(argv[3], "--mode") == 0)
        options.mode = ModeNamed(argv[4]);
    if ((argc != 3 && !options.mode) || argv[2][0] == '\0') {
        std::cerr << "usage: kelo_peak_timer FILE PATTERN [--mode raw|hex|text|wrap]\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    CTimedWindow window;
    if (!window.Open(argv[1], options))
        return 1;
    CFileDisplay& display = window.Display();
    window.Time([&] { display.VScroll(ScrollCode::Bottom, 0); });
    window.Time([&] { display.VScroll(ScrollCode::Top, 0); });
    display.SetSearchOptions({true, false});
    display.SetPattern(argv[2]);
    bool found = false;
    window.Time([&] { found = display.Search(); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld %s\n", seconds, PeakResidentKib(),
                found ? std::to_string(display.m_nFoundOffset).c_str() : "none");
    return 0;
}

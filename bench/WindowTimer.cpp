// Times one step of a window on a file, as the window takes it, with the
// paint after it: Ctrl+End from the start, Ctrl+Home from the end, or the
// paint after the window's width changed by one column (Wrap mode by
// default). Prints the seconds.
//
//   kelo_window_timer FILE end|home|width [--mode raw|hex|text|wrap] [--utf8] [--no-index]
//
// --no-index hands the display the bytes without the index of their line
// feeds, as it would get those of a file mapped and not read.

#include "TimedWindow.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: kelo_window_timer FILE end|home|width [--mode raw|hex|text|wrap] [--utf8] [--no-index]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string step = argv[2];
    CTimedWindow::Options options;
    if (step == "width")
        options.mode = DisplayMode::Wrap;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            options.mode = ModeNamed(argv[++i]);
            if (!options.mode)
                return Usage();
        } else if (std::strcmp(argv[i], "--utf8") == 0) {
            options.utf8 = true;
        } else if (std::strcmp(argv[i], "--no-index") == 0) {
            options.lineFeedIndex = false;
        } else {
            return Usage();
        }
    }
    CTimedWindow window;
    if (!window.Open(argv[1], options))
        return 1;
    CFileDisplay& display = window.Display();
    double seconds = 0;
    if (step == "end") {
        seconds = window.Time([&] { display.VScroll(ScrollCode::Bottom, 0); });
    } else if (step == "home") {
        display.VScroll(ScrollCode::Bottom, 0);
        window.Paint();
        seconds = window.Time([&] { display.VScroll(ScrollCode::Top, 0); });
    } else if (step == "width") {
        // The rows of the new width are laid out by the paint itself.
        seconds = window.Time([&] { window.Window().SetColumns(window.Window().Columns() - 1); });
    } else {
        return Usage();
    }
    std::printf("%.6f %lld\n", seconds, static_cast<long long>(display.m_pos.nOffset));
    return 0;
}

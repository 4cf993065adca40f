// Times one step of a window on a file, as the window takes it, with the
// paint after it: Ctrl+End from the start, Ctrl+Home from the end, PageDown
// from the middle line, a Goto from the start to the middle line, or the
// paint after the window's width changed by one column (Wrap mode by
// default). Prints the seconds and the offset of the window's top.
//
//   kelo_window_timer FILE end|home|pagedown|goto|width [--mode raw|hex|text|wrap] [--utf8]
//                     [--no-index] [--await] [--counted] [--from-open]
//
// --no-index hands the display the bytes without the index of their line
// feeds. --await makes the step wait for the lines it needs from the count
// of a mapped file, as the window's steps do, where it would count them
// itself otherwise. --counted waits, untimed, until a mapped file's line
// feeds are all counted before the step. --from-open times the step from
// before the open: the open, the first window, the step and its paint. The
// middle line of a Goto or a PageDown is known once all lines are counted:
// those steps wait for the count first, untimed.

#include "TimedWindow.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: kelo_window_timer FILE end|home|pagedown|goto|width [--mode raw|hex|text|wrap] [--utf8]\n"
                 "                         [--no-index] [--await] [--counted] [--from-open]\n";
    return 2;
}

// A step timed: what comes before it untimed, and the step.
struct Step {
    std::function<void(CTimedWindow&)> prepare;
    std::function<void(CTimedWindow&)> step;
    bool needsLineCount = false;
};

void ScrollTo(CTimedWindow& window, int code)
{
    window.Display().VScroll(code, 0);
}

void GotoMiddle(CTimedWindow& window)
{
    window.Display().GotoLine(window.LineCount() / 2 + 1);
}

const std::map<std::string, Step>& Steps()
{
    static const std::map<std::string, Step> steps = {
        {"end", {{}, [](CTimedWindow& w) { ScrollTo(w, ScrollCode::Bottom); }}},
        {"home",
         {[](CTimedWindow& w) {
              w.Run([&] { ScrollTo(w, ScrollCode::Bottom); });
              w.Paint();
          },
          [](CTimedWindow& w) { ScrollTo(w, ScrollCode::Top); }}},
        {"pagedown",
         {[](CTimedWindow& w) {
              w.Run([&] { GotoMiddle(w); });
              w.Paint();
          },
          [](CTimedWindow& w) { ScrollTo(w, ScrollCode::PageDown); }, true}},
        {"goto", {{}, &GotoMiddle, true}},
        // The rows of the new width are laid out by the paint itself.
        {"width", {{}, [](CTimedWindow& w) { w.Window().SetColumns(w.Window().Columns() - 1); }}},
    };
    return steps;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const auto found = Steps().find(argv[2]);
    if (found == Steps().end())
        return Usage();
    const Step& step = found->second;
    CTimedWindow::Options options;
    if (found->first == "width")
        options.mode = DisplayMode::Wrap;
    bool counted = step.needsLineCount;
    bool fromOpen = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            options.mode = ModeNamed(argv[++i]);
            if (!options.mode)
                return Usage();
        } else if (std::strcmp(argv[i], "--utf8") == 0) {
            options.utf8 = true;
        } else if (std::strcmp(argv[i], "--no-index") == 0) {
            options.lineFeedIndex = false;
        } else if (std::strcmp(argv[i], "--await") == 0) {
            options.awaitLines = true;
        } else if (std::strcmp(argv[i], "--counted") == 0) {
            counted = true;
        } else if (std::strcmp(argv[i], "--from-open") == 0) {
            fromOpen = true;
        } else {
            return Usage();
        }
    }
    if (fromOpen && (counted || step.prepare))
        return Usage(); // nothing untimed can come between the open and the step
    const auto opening = std::chrono::steady_clock::now();
    CTimedWindow window;
    if (!window.Open(argv[1], options))
        return 1;
    if (counted)
        window.AwaitLineCount();
    if (step.prepare)
        step.prepare(window);
    double seconds = window.Time([&] { step.step(window); });
    if (fromOpen)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
    std::printf("%.6f %lld\n", seconds, static_cast<long long>(window.Display().m_pos.nOffset));
    return 0;
}

#pragma once

#include "NullDeviceContext.h"
#include "ResizableWindow.h"
#include "app/StreamFeedback.h"
#include "doc/KeloDoc.h"
#include "engine/DisplayTypes.h"
#include "engine/FileDisplay.h"

#include <chrono>
#include <optional>
#include <string>

// A file as a window shows it, for the timers: read or mapped as the document
// holds it (a file of CKeloDoc::kMapFrom bytes and more is mapped, and its
// line feeds are counted on a thread of their own), handed to a display in a
// window of 250 x 80 cells and painted once. The display gives the pages of
// long passes back to the document, as the window's does. Each step is then
// timed with the paint that follows it, as the user waits for both.
class CTimedWindow {
public:
    struct Options {
        std::optional<DisplayMode> mode; // the detected mode when not given
        bool utf8 = false;
        // Without it the display gets the bytes alone, as it would those of a
        // file mapped and not read.
        bool lineFeedIndex = true;
        // A step that needs lines not counted yet waits for the count, as the
        // window's steps do; without it the step counts them itself.
        bool awaitLines = false;
    };

    CTimedWindow();
    CTimedWindow(const CTimedWindow&) = delete;
    CTimedWindow& operator=(const CTimedWindow&) = delete;

    // Reads or maps the file and paints the first window; false, with the
    // reason on standard error, when the file cannot be opened.
    [[nodiscard]] bool Open(const std::string& path, const Options& options);
    void Paint() { m_display.DrawWindow(m_dc); }
    // The seconds of the step and the paint after it. The step awaits the
    // line count where the options say so; the paint never does.
    template <class Step>
    double Time(Step&& step)
    {
        const auto start = std::chrono::steady_clock::now();
        Run(step);
        Paint();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Runs a step as Time does, untimed.
    template <class Step>
    void Run(Step&& step)
    {
        if (m_awaitLines)
            m_display.SetAwaitLines(&AwaitReady);
        step();
        m_display.SetAwaitLines({});
    }
    // Waits until the line feeds of a mapped file are all counted.
    void AwaitLineCount() const;
    // The lines of the file, once its line feeds are all counted.
    [[nodiscard]] std::int64_t LineCount() const;

    [[nodiscard]] CFileDisplay& Display() { return m_display; }
    [[nodiscard]] CResizableWindow& Window() { return m_window; }
    [[nodiscard]] std::int64_t Length() const { return m_doc.Length(); }

private:
    // What the window's wait does without its events: nothing until ready.
    static void AwaitReady(const std::function<bool()>& ready);

    CStreamFeedback m_feedback;
    CKeloDoc m_doc;
    CResizableWindow m_window;
    CNullDeviceContext m_dc;
    CFileDisplay m_display;
    bool m_awaitLines = false;
};

// The mode of a name (raw, hex, text, wrap), if it is one.
[[nodiscard]] std::optional<DisplayMode> ModeNamed(const std::string& name);

// The peak resident size of this process so far, in KiB.
[[nodiscard]] long PeakResidentKib();

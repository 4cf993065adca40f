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

// A file as a window shows it, for the timers: read as the document reads it
// (the index of its line feeds counted on the way), handed to a display in a
// window of 250 x 80 cells and painted once. Each step is then timed with the
// paint that follows it, as the user waits for both.
class CTimedWindow {
public:
    struct Options {
        std::optional<DisplayMode> mode; // the detected mode when not given
        bool utf8 = false;
        // Without it the display gets the bytes alone, as it would those of a
        // file mapped and not read.
        bool lineFeedIndex = true;
    };

    CTimedWindow();
    CTimedWindow(const CTimedWindow&) = delete;
    CTimedWindow& operator=(const CTimedWindow&) = delete;

    // Reads the file and paints the first window; false, with the reason on
    // standard error, when the file cannot be read.
    [[nodiscard]] bool Open(const std::string& path, const Options& options);
    void Paint() { m_display.DrawWindow(m_dc); }
    // The seconds of the step and the paint after it.
    template <class Step>
    double Time(Step&& step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        Paint();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    [[nodiscard]] CFileDisplay& Display() { return m_display; }
    [[nodiscard]] CResizableWindow& Window() { return m_window; }
    [[nodiscard]] std::int64_t Length() const { return m_doc.Length(); }

private:
    CStreamFeedback m_feedback;
    CKeloDoc m_doc;
    CResizableWindow m_window;
    CNullDeviceContext m_dc;
    CFileDisplay m_display;
};

// The mode of a name (raw, hex, text, wrap), if it is one.
[[nodiscard]] std::optional<DisplayMode> ModeNamed(const std::string& name);

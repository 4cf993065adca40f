#pragma once

#include "platform/ViewWindow.h"

#include <cstdint>

// A scroll bar's figures in the engine's 64-bit units, fitted into the int
// range a Qt scroll bar holds: large figures are divided by one factor. The
// thumb at the end of the bar stands for the exact last start, so that the
// end still means the end of the file.
class CScrollScale {
public:
    // The largest figure a bar is given; well inside int, so that Qt's own
    // sums of value and page cannot overflow.
    static constexpr std::int64_t kBarLimit = std::int64_t{1} << 30;

    // What the bar shows: its range of first values, page and value.
    struct BarFigures {
        int minimum = 0;
        int maximum = 0;
        int page = 1;
        int value = 0;
    };

    // Takes the engine's state (the range of the whole bar and its page) and
    // gives the figures for the bar.
    BarFigures Fit(const ScrollBarState& state);
    // The engine's position for a value of the bar.
    [[nodiscard]] std::int64_t Position(int value) const;

private:
    std::int64_t m_divisor = 1;
    std::int64_t m_lastStart = 0; // the largest first value, in the engine's units
    int m_barMaximum = 0;
};

#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>

enum class ScrollBarKind { Vertical, Horizontal };

// In the engine's units (rows, lines or bytes), 64-bit: the window scales
// them to what its scroll bar holds.
struct ScrollBarState {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::int64_t page = 0;
    std::int64_t position = 0;
    bool operator==(const ScrollBarState&) const = default;
};

// The window a file display draws for, as the engine sees it.
class CViewWindow {
public:
    CViewWindow() = default;
    CViewWindow(const CViewWindow&) = delete;
    CViewWindow& operator=(const CViewWindow&) = delete;
    virtual ~CViewWindow() = default;

    // The drawing area; its left and top are 0.
    [[nodiscard]] virtual Rect ClientRect() const = 0;
    // Asks for the whole drawing area to be painted again.
    virtual void InvalidateAll() = 0;
    virtual void SetScrollBar(ScrollBarKind bar, const ScrollBarState& state) = 0;
    // The colour of the window background, for the parts no row paints.
    [[nodiscard]] virtual Colour WindowColour() const = 0;
    // Puts exactly these bytes on the clipboard as plain text; false when the
    // clipboard could not be taken, which changes nothing.
    virtual bool SetClipboardText(const std::string& bytes) = 0;
};

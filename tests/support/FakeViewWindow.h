/*
 * Stands in for a real window by counting requests and keeping the latest values in public fields,
 * which a test can set beforehand or read afterwards.
 */
#pragma once

#include "platform/ViewWindow.h"

#include <string>

// A view window of a given size that records what the engine asks of it.
class CFakeViewWindow final : public CViewWindow {
public:
    [[nodiscard]] Rect ClientRect() const override { return client; }
    void InvalidateAll() override { ++invalidations; }
    void SetScrollBar(ScrollBarKind bar, const ScrollBarState& state) override
    {
        (bar == ScrollBarKind::Vertical ? vertical : horizontal) = state;
        // One count serves both bars, while each bar keeps only its last state.
        ++scrollBarSets;
    }
    [[nodiscard]] Colour WindowColour() const override { return 0x123456; }
    bool SetClipboardText(const std::string& bytes) override
    {
        // A refused copy leaves the text and its count as they were.
        if (!clipboardAvailable)
            return false;
        clipboard = bytes;
        ++clipboardSets;
        return true;
    }

    Rect client{0, 0, 80, 25};
    int invalidations = 0;
    int scrollBarSets = 0;
    ScrollBarState vertical;
    ScrollBarState horizontal;
    bool clipboardAvailable = true;
    std::string clipboard;
    int clipboardSets = 0;
};

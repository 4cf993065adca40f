#pragma once

#include <cstdint>
#include <set>

enum class DisplayMode : std::int32_t { Raw = 1, Hex = 2, Text = 3, Wrap = 4 };

// The line number of a top in Raw or Hex mode whose line is not counted yet:
// those modes show no line numbers, and a count that would wait for the one
// running in the background is left to the mode of lines that needs it.
constexpr std::int64_t kLineNotCounted = 0;

// The top of a window: the first byte of the top data row, the horizontal
// scroll (bytes in Raw and Hex, character columns in Text and Wrap) and the
// 1-based number of the line holding nOffset, or kLineNotCounted.
// The largest horizontal scroll the keys and the scroll bar take a window to.
constexpr std::int64_t kLargestShift = 0x7FFFFFFF;

struct DisplayPosition {
    std::int64_t nOffset = 0;
    std::int64_t nShift = 0;
    std::int64_t nLine = 1;
    bool operator==(const DisplayPosition&) const = default;
};

// A character drawn over the cells of a row's text: what a cell's byte cannot
// show (UTF-8 text). Its cell counts from the column's first; a character of
// no cells (a combining mark) sits at the cell after the one it marks, where
// the pen stands once that one is drawn.
struct CellGlyph {
    std::int32_t cell = 0;
    char32_t cp = 0;
    std::int32_t cells = 1;
    bool operator==(const CellGlyph&) const = default;
};

// The half-open byte range [first, end); empty when end <= first.
struct HighlightRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
    [[nodiscard]] bool IsEmpty() const { return end <= first; }
    bool operator==(const HighlightRange&) const = default;
};

using BookmarkSet = std::set<std::int64_t>;

constexpr int kHighlightSlots = 5;
constexpr int kSearchHitSlot = 0;
constexpr int kSelectionSlot = 1;

#pragma once

#include "engine/DisplayTypes.h"
#include "engine/LineLayout.h"
#include "platform/Geometry.h"

#include <memory>
#include <string>
#include <vector>

// Builds layouts with one-pixel cells and renders them into a grid of bytes and
// colour pairs, so that a test reads like the screen it checks.
namespace grid {

constexpr Colour kWindowColour = 0x123456; // no pair of the colour table has it

struct LayoutSetup {
    DisplayMode mode = DisplayMode::Raw;
    int cols = 80;
    int rows = 5;
    int tabSize = 8;
    bool hideNulls = false;
    bool utf8 = false;
    int bytesPerRow = 0; // Raw and Hex: 0 fits the rows to the window
};

// n bytes counting through the letters A to Z and round again.
[[nodiscard]] std::string Counting(int n);

[[nodiscard]] std::unique_ptr<CLineLayout> MakeLayout(DisplayMode mode, const std::string& data, int bytesPerRow = 0);
// A built layout over the bytes of `data` (which must outlive it).
[[nodiscard]] std::unique_ptr<CLineLayout> Build(const std::string& data, const LayoutSetup& setup,
                                                 DisplayPosition& pos);

struct Screen {
    std::vector<std::string> text;       // the raw bytes of each row's cells
    std::vector<std::vector<int>> pairs; // the colour pair of each cell, -1 for none
    std::vector<std::string> shown;      // each row as UTF-8, characters and all, trimmed

    // Row r's cells [from, from + n) as bytes.
    [[nodiscard]] std::string Cells(int r, int from, int n) const { return text[r].substr(from, n); }
    [[nodiscard]] int Pair(int r, int c) const { return pairs[r][c]; }
    // Whether every cell of row r in [from, from + n) has the pair.
    [[nodiscard]] bool AllPair(int r, int from, int n, int pair) const;
    // The row's text with trailing blanks removed.
    [[nodiscard]] std::string Trimmed(int r) const;
};

// Paints the layout as a window of cols x rows cells would show it.
[[nodiscard]] Screen Render(CLineLayout& layout, int cols, int rows);

// The pair whose colour entry is the colour, or -1.
[[nodiscard]] int PairOf(Colour colour);

} // namespace grid

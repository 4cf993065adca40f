#pragma once

#include "engine/DisplayTypes.h"

#include <cstdint>
#include <string>

// What the status bar's three indicator panes say about a window: where its
// top is, what is selected and what the file is.
struct PaneFacts {
    DisplayMode mode = DisplayMode::Raw;
    std::int64_t topOffset = 0;
    std::int64_t topLine = 1; // of a mode of lines
    HighlightRange selection; // empty without one
    std::int64_t length = 0;
    std::int64_t lines = -1; // -1 while not counted
    bool linesSoFar = false; // the count goes on in the background
};

struct PaneTexts {
    std::string top;       // "Offset 0x1a2b" or "Line 1,234"
    std::string selection; // "Sel 12 bytes at 0x1a30", empty without one
    std::string file;      // "3.2 MiB, 48,211 lines, Hex"
    bool operator==(const PaneTexts&) const = default;
};

[[nodiscard]] PaneTexts MakePaneTexts(const PaneFacts& facts);

// A count with its digits grouped in threes by commas: "48,211".
[[nodiscard]] std::string GroupedNumber(std::int64_t n);
// A size in bytes, or in KiB, MiB or GiB with one decimal: "512 B", "3.2 MiB".
[[nodiscard]] std::string SizeText(std::int64_t bytes);
// The mode's name as its menu item gives it.
[[nodiscard]] const char* ModeName(DisplayMode mode);

#pragma once

#include "engine/DisplayTypes.h"

#include <cstdint>

// The bytes that the Text and Wrap columns lay out as one unit when they draw
// UTF-8, and so highlight, hit and select together: a printable character (or
// a tab, or any other byte) with the characters of no cells after it, which
// are drawn over it. Marks at the start of a line, with nothing before them
// to go over, go with what follows them. Reads the unit's bytes and at most
// four before it; an offset outside the data is a unit of one byte.
[[nodiscard]] HighlightRange CharacterUnitAt(const unsigned char* data, std::int64_t length, std::int64_t offset);

#pragma once

#include <cstdint>

// An offset at or below start + StepWrappedRows (data, length, w, start, n,
// ..., utf8) for n <= 0 (start itself for n > 0), found without walking rows
// from the start of a line: what a window needs to know of the largest top
// while its own top lies well before it, even at the end of a line of a
// gigabyte. 0 when the bytes before start are too many characters of no cells
// to measure quickly.
//
// Every row, whatever line it belongs to and wherever it starts, holds at most
// max(w, 2) cells when a tab counts as one: one unit that is wider than the
// row stands alone. So once the units that start in [floor, start) take more
// cells than the 1 - n rows from the one that holds start up to the target can
// hold, the target lies at or after floor.
[[nodiscard]] std::int64_t WrappedRowsBackFloor(const unsigned char* data, std::int64_t length, std::int64_t w,
                                                std::int64_t start, std::int64_t n, bool utf8 = false);

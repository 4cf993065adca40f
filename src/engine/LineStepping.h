#pragma once

#include <cstdint>

class CLineFeedMemo;

// Stepping over the bytes of a file by lines and by wrapped rows. A line ends
// with a line feed (which belongs to it) or with the end of the data. Every
// function clamps its offsets into 0..length and reads only bytes inside the
// data.

// A memo, when given, must belong to the same data; it saves scanning again
// over long stretches without line feeds.

// The number of line feeds in [a, b); negated when a > b, then counting [b, a).
[[nodiscard]] std::int32_t CountNewlines(const unsigned char* data, std::int32_t length,
                                         std::int32_t a, std::int32_t b, CLineFeedMemo* memo = nullptr);

// The change of offset for moving n lines from start; n = 0 gives the start of
// the line that holds start, negative n goes back.
[[nodiscard]] std::int32_t StepLines(const unsigned char* data, std::int32_t length,
                                     std::int32_t start, std::int32_t n, CLineFeedMemo* memo = nullptr);

// The change of offset for moving n wrapped rows of at most w bytes from start,
// the first byte of a row. A line of exactly k * w bytes followed by a line feed
// has its line feed on a row of its own, as the screen shows it.
[[nodiscard]] std::int32_t StepWrappedRows(const unsigned char* data, std::int32_t length,
                                           std::int32_t w, std::int32_t start, std::int32_t n,
                                           CLineFeedMemo* memo = nullptr);

// The offset of the first line feed in [from, to), or to when there is none.
[[nodiscard]] std::int32_t FindLineFeed(const unsigned char* data, std::int32_t from,
                                        std::int32_t to, CLineFeedMemo* memo = nullptr);

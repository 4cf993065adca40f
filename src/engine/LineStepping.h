#pragma once

#include <cstdint>

class CLineFeedMemo;
class CWrappedRowMemo;

// Stepping over the bytes of a file by lines and by wrapped rows. A line ends
// with a line feed (which belongs to it) or with the end of the data. Every
// function clamps its offsets into 0..length and reads only bytes inside the
// data.

// A memo, when given, must belong to the same data; it saves scanning again
// over long stretches without line feeds.

// The number of line feeds in [a, b); negated when a > b, then counting [b, a).
[[nodiscard]] std::int64_t CountNewlines(const unsigned char* data, std::int64_t length, std::int64_t a, std::int64_t b,
                                         CLineFeedMemo* memo = nullptr);

// The number of lines that hold bytes: one for every line feed, and one more
// for bytes after the last line feed. The number of the data's last line, 0
// for no data.
[[nodiscard]] std::int64_t CountLines(const unsigned char* data, std::int64_t length, CLineFeedMemo* memo = nullptr);

// Whether counting the line feeds in [a, b) would wait for an index still
// being filled, over more than a stretch counted at once.
[[nodiscard]] bool CountAwaitsIndex(const CLineFeedMemo* memo, std::int64_t a, std::int64_t b);

// The line of a new top at `to`, given that `line` holds `from`: 1 at the
// start; where the count would wait and the mode shows no line numbers
// (`numbered` false), kLineNotCounted, left to a mode of lines.
[[nodiscard]] std::int64_t LineOfTop(const unsigned char* data, std::int64_t length, std::int64_t line,
                                     std::int64_t from, std::int64_t to, bool numbered, CLineFeedMemo* memo);

// The 1-based number of the line that holds the offset, counted from the start
// and kept at the 64-bit limit.
[[nodiscard]] std::int64_t LineNumberAt(const unsigned char* data, std::int64_t length, std::int64_t offset,
                                        CLineFeedMemo* memo = nullptr);
// The number of the line that holds `to`, given that `line` holds `from`; also
// kept at the limit, and counted from the start when `line` was held there or
// is kLineNotCounted.
[[nodiscard]] std::int64_t LineNumberAfter(const unsigned char* data, std::int64_t length, std::int64_t line,
                                           std::int64_t from, std::int64_t to, CLineFeedMemo* memo = nullptr);

// The change of offset for moving n lines from start; n = 0 gives the start of
// the line that holds start, negative n goes back.
[[nodiscard]] std::int64_t StepLines(const unsigned char* data, std::int64_t length, std::int64_t start, std::int64_t n,
                                     CLineFeedMemo* memo = nullptr);

// Wrapped rows: a row takes bytes while their cells fit into w, at least one;
// a tab fills the cells up to the next multiple of 8 counted from the row's
// start, every other byte one cell. A line feed ends the row when a cell is
// left for it; after a full row it has a row of its own, as the screen shows it.
// With utf8, each well-formed sequence of a printable character is one unit of
// the cells it takes (0, 1 or 2), which a row takes whole or leaves for the next;
// every other byte from 0x80 up is one cell.

// The change of offset for moving n wrapped rows of w cells from start, the
// first byte of a row; n = 0 gives the start of the row that holds start. A
// row memo, when given, must belong to the same data; it saves walking the
// rows of very long lines again.
[[nodiscard]] std::int64_t StepWrappedRows(const unsigned char* data, std::int64_t length, std::int64_t w,
                                           std::int64_t start, std::int64_t n, CLineFeedMemo* memo = nullptr,
                                           CWrappedRowMemo* rowMemo = nullptr, bool utf8 = false);

// The end of the wrapped row of w cells that starts at i.
[[nodiscard]] std::int64_t WrappedRowEnd(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t i,
                                         bool utf8 = false);

// The offset of the first line feed in [from, to), or to when there is none.
[[nodiscard]] std::int64_t FindLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to,
                                        CLineFeedMemo* memo = nullptr);

#pragma once

#include "engine/Column.h"

#include <cstdint>

class CDisplayRow;

// Small pieces of text composition shared by several columns.
namespace ColumnText {

// Writes text into buffer[0, width); characters beyond width are cut.
void Put(unsigned char* buffer, int width, const char* text, int length);

// Writes a number of at least five digits, zero-padded, in base 10 or 16 (small
// letters), followed by a blank, cut at width: what "%05lld" and "%05llx" give.
void PutNumber(unsigned char* buffer, int width, int base, long long value);

// The narrowest column of offsets or line numbers: five digits, room for a
// sixth, and the blank.
constexpr int kNarrowestNumberColumn = 7;

// The cells a column of numbers from 0 to `largest` takes, so that every one of
// them is written whole with its blank: the digits of the largest in the base
// and the blank, but never fewer than kNarrowestNumberColumn. A negative
// largest (no number at all) counts as 0.
[[nodiscard]] int NumberColumnWidth(int base, std::int64_t largest);

// Writes the heading of a column of numbers so that it ends just before the
// column's last cell, which stays blank like the cell after every number:
// wider columns put their extra cells before the heading.
void PutHeading(unsigned char* buffer, int width, const char* text, int length);

// The colour of an offset or line-number column: its first pair for the piece
// equal to the row's bookmark flag, light blue for the other.
[[nodiscard]] int BookmarkColour(const CColumn& column, const CDisplayRow& row, int piece);

// Clips the byte range to the row: the first and end byte index within it.
struct ByteSpan {
    std::int64_t first;
    std::int64_t end;
};
[[nodiscard]] ByteSpan ClipToRow(const CDisplayRow& row, const HighlightRange& range);

} // namespace ColumnText

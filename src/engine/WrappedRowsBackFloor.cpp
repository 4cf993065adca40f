#include "engine/WrappedRowsBackFloor.h"

#include "engine/CharWidth.h"

#include <algorithm>
#include <cstring>

namespace {

// The fewest cells the unit at i takes: a byte below 0x80 one (a tab more);
// with utf8 any other byte that continues no sequence starts a character of
// its cells or is a byte of one cell. A byte that continues a sequence counts
// none, inside a character or not. A byte that continues no sequence starts a
// unit whichever row start the rows were walked from, so the count needs no
// walk from the start of its line.
std::int64_t FewestCellsAt(const unsigned char* data, std::int64_t length, std::int64_t i)
{
    if (data[i] < 0x80)
        return 1;
    if ((data[i] & 0xC0) == 0x80)
        return 0;
    const CharWidth::Char c = CharWidth::Decode(data + i, length - i);
    return c.length > 0 ? c.cells : 1;
}

} // namespace

std::int64_t WrappedRowsBackFloor(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t start,
                                  std::int64_t n, bool utf8)
{
    length = std::max<std::int64_t>(length, 0);
    start = std::clamp<std::int64_t>(start, 0, length);
    if (n > 0)
        return start;
    // More cells than the rows can hold, from the row holding start up.
    const std::int64_t beyond = (1 - n) * std::max<std::int64_t>(w, 2) + 1;
    if (!utf8)
        return std::max<std::int64_t>(start - beyond, 0);
    // A character of one cell takes at most 4 bytes; past that many, the bytes
    // hold characters of no cells, and they are left unmeasured.
    const std::int64_t reach = std::min<std::int64_t>(std::min<std::int64_t>(beyond, start) * 4 + 3, start);
    const std::int64_t last = start - reach;
    std::int64_t cells = 0;
    for (std::int64_t i = start - 1; i >= last;) {
        // Eight bytes below 0x80 are eight cells at once.
        std::uint64_t eight = 0;
        if (i - 7 >= last && cells + 8 < beyond) {
            std::memcpy(&eight, data + i - 7, sizeof eight);
            if ((eight & 0x8080808080808080u) == 0) {
                cells += 8;
                i -= 8;
                continue;
            }
        }
        cells += FewestCellsAt(data, length, i);
        if (cells >= beyond)
            return i;
        --i;
    }
    return 0;
}

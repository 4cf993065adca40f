#include "engine/ReferenceStepping.h"

#include "engine/CharWidth.h"

#include <algorithm>
#include <cctype>

namespace reference {

namespace {
constexpr unsigned char LF = 0x0A;

std::int64_t Clamp(std::int64_t v, std::int64_t length)
{
    return std::clamp<std::int64_t>(v, 0, std::max<std::int64_t>(length, 0));
}
} // namespace

std::int64_t CountNewlines(const unsigned char* data, std::int64_t length, std::int64_t a, std::int64_t b)
{
    a = Clamp(a, length);
    b = Clamp(b, length);
    const std::int64_t lo = std::min(a, b);
    const std::int64_t hi = std::max(a, b);
    std::int64_t n = 0;
    for (std::int64_t i = lo; i < hi; ++i)
        n += data[i] == LF;
    return a <= b ? n : -n;
}

std::int64_t StepLines(const unsigned char* data, std::int64_t length, std::int64_t start, std::int64_t n)
{
    start = Clamp(start, length);
    std::int64_t i = start;
    if (n > 0) {
        for (std::int64_t k = 0; k < n && i < length; ++k) {
            while (i < length && data[i] != LF)
                ++i;
            if (i < length)
                ++i;
        }
        return i - start;
    }
    for (std::int64_t k = 0; k < 1 - static_cast<std::int64_t>(n); ++k) {
        if (i <= 0)
            return 0 - start;
        --i;
        while (i > 0 && data[i] != LF)
            --i;
    }
    if (data[i] == LF)
        ++i;
    return i - start;
}

std::int64_t FindLastLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to)
{
    for (std::int64_t i = to - 1; i >= from; --i)
        if (data[i] == LF)
            return i;
    return -1;
}

namespace {
constexpr unsigned char TAB = 0x09;

// The cells a row fills after a byte: a tab goes to the next multiple of 8.
std::int64_t CellsAfter(unsigned char byte, std::int64_t cells)
{
    return byte == TAB ? cells + 8 - cells % 8 : cells + 1;
}

// What a row takes at a time: a byte, or with utf8 a printable character's
// whole sequence; its length, and the cells the row fills after it.
struct Unit {
    std::int64_t length;
    std::int64_t next;
};
Unit UnitAt(const unsigned char* data, std::int64_t length, std::int64_t i, std::int64_t cells, bool utf8)
{
    if (utf8 && data[i] >= 0x80) {
        const CharWidth::Char c = CharWidth::Decode(data + i, length - i);
        if (c.length > 0)
            return {c.length, cells + c.cells};
        return {1, cells + 1};
    }
    return {1, CellsAfter(data[i], cells)};
}

// Forward by k rows of w cells. A row takes units while they fit, at least
// one; it takes a line feed when a cell is left for it, so after a full row
// the line feed starts the next row, which then holds only it.
std::int64_t ForwardRows(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t i, std::int64_t k,
                         bool utf8)
{
    for (std::int64_t r = 0; r < k && i < length; ++r) {
        std::int64_t cells = 0;
        bool taken = false;
        while (i < length) {
            const Unit u = UnitAt(data, length, i, cells, utf8);
            if (taken && u.next > w)
                break;
            cells = u.next;
            taken = true;
            const bool lineFeed = data[i] == LF;
            i += u.length;
            if (lineFeed)
                break;
        }
    }
    return i;
}

// The rows that start in (lineStart, end] of a line whose bytes [lineStart, end)
// hold no line feed; the unit at end starts a row when it does not fit, the
// end of the data counting as a line feed. A unit that reaches over end
// leaves no row start at end.
std::int64_t RowStartsWithin(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t lineStart,
                             std::int64_t end, bool utf8)
{
    std::int64_t rows = 0;
    std::int64_t cells = 0;
    bool taken = false;
    std::int64_t j = lineStart;
    while (j < end) {
        Unit u = UnitAt(data, length, j, cells, utf8);
        if (taken && u.next > w) {
            ++rows;
            u = UnitAt(data, length, j, 0, utf8);
        }
        cells = u.next;
        taken = true;
        j += u.length;
    }
    if (j > end)
        return rows;
    const std::int64_t atEnd = end < length ? UnitAt(data, length, end, cells, utf8).next : cells + 1;
    if (taken && atEnd > w)
        ++rows;
    return rows;
}
} // namespace

std::int64_t StepWrappedRows(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t start,
                             std::int64_t n, bool utf8)
{
    w = std::max<std::int64_t>(w, 1);
    start = Clamp(start, length);
    std::int64_t i = start;
    if (n > 0)
        return ForwardRows(data, length, w, i, n, utf8) - start;

    std::int64_t s = 0;
    while (s > static_cast<std::int64_t>(n) - 1) {
        if (i <= 0)
            return 0 - start;
        const std::int64_t end = i;
        --i;
        while (i > 0 && data[i] != LF)
            --i;
        const std::int64_t lineStart = data[i] == LF ? i + 1 : 0;
        s -= RowStartsWithin(data, length, w, lineStart, end, utf8) + 1;
    }
    if (data[i] == LF)
        ++i;
    if (s < 0)
        ++s;
    if (s >= n)
        return i - start;
    return ForwardRows(data, length, w, i, n - s, utf8) - start;
}

} // namespace reference

namespace reference {

namespace {
bool SameBytes(const unsigned char* at, const std::string& pattern, bool ignoreCase)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        const int a = at[i];
        const int b = static_cast<unsigned char>(pattern[i]);
        if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b)
            return false;
    }
    return true;
}
} // namespace

std::int64_t SearchStep(const unsigned char* data, std::int64_t length, std::int64_t s, const std::string& pattern,
                        bool forward, bool ignoreCase)
{
    const auto n = static_cast<std::int64_t>(pattern.size());
    if (forward) {
        if (s + n >= length)
            return -1;
        for (std::int64_t p = s + 1; p <= length - n; ++p)
            if (SameBytes(data + p, pattern, ignoreCase))
                return p;
        return -1;
    }
    if (s <= 0)
        return -1;
    for (std::int64_t p = s - 1; p >= 0; --p)
        if (p + n <= length && SameBytes(data + p, pattern, ignoreCase))
            return p;
    return -1;
}

} // namespace reference

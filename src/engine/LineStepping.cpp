#include "engine/LineStepping.h"

#include "engine/CharWidth.h"
#include "engine/DisplayTypes.h"
#include "engine/LineFeedMemo.h"
#include "engine/LineFeedSearch.h"
#include "engine/WrappedRowMemo.h"
#include "platform/LineFeedCount.h"
#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::int64_t kAwaitBeyond = CLineFeedMemo::kAwaitBeyond;

// The largest line number; a count held there stands for any larger one.
constexpr std::int64_t kLastLine = std::numeric_limits<std::int64_t>::max();

constexpr unsigned char LF = 0x0A;
constexpr unsigned char TAB = 0x09;
constexpr std::int64_t kWrapTabStop = 8;

std::int64_t Clamp(std::int64_t v, std::int64_t length)
{
    return std::clamp<std::int64_t>(v, 0, std::max<std::int64_t>(length, 0));
}

// The last line feed among the bytes 1..i, or null. The scans backwards stop at
// offset 0 whatever byte is there, so byte 0 is never searched.
const unsigned char* LastLineFeedAfterZero(const unsigned char* data, std::int64_t i, CLineFeedMemo* memo)
{
    if (i <= 0)
        return nullptr;
    const std::int64_t at = memo ? memo->FindLast(data, 1, i + 1) : FindLastLineFeed(data, 1, i + 1);
    return at >= 0 ? data + at : nullptr;
}

std::int64_t CellsAfter(unsigned char byte, std::int64_t cells)
{
    return byte == TAB ? cells + kWrapTabStop - cells % kWrapTabStop : cells + 1;
}

// The first tab in [from, to), or to.
std::int64_t FindTab(const unsigned char* data, std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return to;
    const void* p = std::memchr(data + from, TAB, static_cast<size_t>(to - from));
    return p ? (static_cast<const unsigned char*>(p) - data) : to;
}

// The first tab or line feed in [from, to), or to; with utf8 also the first
// byte from 0x80 up, which may start a character of other than one cell.
std::int64_t FindTabOrLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to, bool utf8)
{
    std::int64_t j = from;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8(static_cast<char>(TAB));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    const int high = utf8 ? 0xFFFF : 0;
    for (; j + 16 <= to; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf))) |
                         (_mm_movemask_epi8(v) & high);
        if (mask != 0)
            return j + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; j < to; ++j)
        if (data[j] == TAB || data[j] == LF || (utf8 && data[j] >= 0x80))
            return j;
    return to;
}

// The first byte in [from, to) after which the cells are not simply one a
// byte: a tab, or with utf8 a byte from 0x80 up; or to.
std::int64_t FindUneven(const unsigned char* data, std::int64_t from, std::int64_t to, bool utf8)
{
    if (!utf8)
        return FindTab(data, from, to);
    std::int64_t j = from;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8(static_cast<char>(TAB));
    for (; j + 16 <= to; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)) | _mm_movemask_epi8(v);
        if (mask != 0)
            return j + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; j < to; ++j)
        if (data[j] == TAB || data[j] >= 0x80)
            return j;
    return to;
}

// The end of the row from i, and the cells it fills. Runs of bytes that are
// neither tabs nor line feeds are measured, not stepped through.
std::int64_t RowEnd(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t i, std::int64_t& cells,
                    bool utf8)
{
    cells = 0;
    std::int64_t j = i;
    while (j < length) {
        // One byte more than the row has room for tells whether the run overflows it.
        const std::int64_t room = std::max<std::int64_t>(w - cells, 0);
        const std::int64_t window = std::min<std::int64_t>(length - j, room + std::int64_t{1});
        const std::int64_t special = FindTabOrLineFeed(data, j, j + window, utf8);
        if (special - j > room) {
            cells = w;
            return j + room;
        }
        cells += special - j;
        j = special;
        if (j == length)
            break;
        if (utf8 && data[j] >= 0x80) {
            // A character of 0, 1 or 2 cells; a byte that starts none is a
            // blank cell. A character that does not fit starts the next row.
            const CharWidth::Char c = CharWidth::Decode(data + j, length - j);
            const std::int64_t width = c.length > 0 ? c.cells : 1;
            if (cells + width > w && j > i)
                return j;
            cells += width;
            j += c.length > 0 ? c.length : 1;
            continue;
        }
        const std::int64_t next = CellsAfter(data[j], cells);
        if (next > w && j > i)
            return j;
        cells = next;
        if (data[j++] == LF)
            return j;
    }
    return length;
}

// Forward by k rows from the row start i. Stretches without tabs go by whole
// rows of w bytes; only rows that hold a tab are laid out byte by byte.
std::int64_t ForwardRows(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t i, std::int64_t k,
                         CLineFeedMemo* memo, bool utf8)
{
    // The next line feed and tab at or after i; a row of bytes never takes
    // more than w of them, so nothing beyond i + k * w matters, and that bound
    // only shrinks. A row of UTF-8 characters has no such bound.
    std::int64_t lf = -1;
    std::int64_t tab = -1;
    while (k > 0 && i < length) {
        const std::int64_t reach = k * w;
        const std::int64_t limit = utf8 || reach >= length - i ? length : (i + reach);
        if (lf < i)
            lf = FindLineFeed(data, i, limit, memo);
        const std::int64_t stop = std::min(lf, limit);
        if (tab < i)
            tab = FindUneven(data, i, stop, utf8);
        // With utf8 the last plain byte stays out: a character of no cells
        // after it would still belong to its row.
        const std::int64_t plain = std::min(tab, stop) - i - (utf8 && tab < stop ? 1 : 0);
        if (plain >= w) {
            const std::int64_t rows = std::min<std::int64_t>(k, plain / w);
            i += (rows * w);
            k -= rows;
        } else if (tab < stop) {
            std::int64_t cells = 0;
            i = RowEnd(data, length, w, i, cells, utf8);
            --k;
        } else if (stop < limit) {
            // Fewer than w plain bytes and then the line feed: one row takes both.
            i = stop + 1;
            --k;
        } else {
            return limit; // the last bytes of the data, on one row
        }
    }
    return i;
}

// The number of rows that start in (lineStart, end], walking from the line's
// start over [lineStart, end), which holds no line feed. A row starts at end
// when the byte there (a line feed, or the end of the data taken as one) no
// longer fits the row before it.
std::int64_t RowStartsWithin(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t lineStart,
                             std::int64_t end, CWrappedRowMemo* rowMemo, bool utf8)
{
    if (end - lineStart < CWrappedRowMemo::kLongLine)
        rowMemo = nullptr;
    std::int64_t rows = 0;
    std::int64_t r = lineStart;
    if (rowMemo) {
        const auto known = rowMemo->AtOrBefore(lineStart, w, end);
        rows = known.row;
        r = known.offset;
    }
    const auto note = [&] {
        if (rowMemo && rows % CWrappedRowMemo::kStride == 0)
            rowMemo->Record(lineStart, w, rows, r);
    };
    std::int64_t tab = -1;
    while (r < end) {
        if (tab < r)
            tab = FindUneven(data, r, end, utf8);
        // With utf8 the last plain byte stays out when a character may follow
        // it, as when stepping forward: that is the uneven byte, or the byte
        // at end, which the rows are counted up to.
        const bool characterNext = utf8 && (tab < end || (end < length && data[end] >= 0x80));
        const std::int64_t plain = tab - r - (characterNext ? 1 : 0);
        if (plain >= w) {
            // Full rows of plain bytes, each taking w of them; checkpoints in
            // between are computed, not walked to.
            const std::int64_t count = plain / w;
            if (rowMemo) {
                for (std::int64_t q = (rows / CWrappedRowMemo::kStride + 1) * CWrappedRowMemo::kStride;
                     q <= rows + count; q += CWrappedRowMemo::kStride)
                    rowMemo->Record(lineStart, w, q, (r + (q - rows) * w));
            }
            rows += count;
            r += (count * w);
            continue;
        }
        std::int64_t cells = 0;
        const std::int64_t e = RowEnd(data, length, w, r, cells, utf8);
        if (e > end || (e == length && cells < w))
            break;
        ++rows;
        r = e;
        note();
    }
    return rows;
}

// Forward by k rows from the start of a line, from the memo's nearest
// checkpoint where the line is long.
std::int64_t ForwardInLine(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t lineStart,
                           std::int64_t k, CLineFeedMemo* memo, CWrappedRowMemo* rowMemo, bool utf8)
{
    if (rowMemo) {
        const auto known = rowMemo->AtOrBeforeRow(lineStart, w, k);
        if (known.row > 0)
            return ForwardRows(data, length, w, known.offset, k - known.row, memo, utf8);
    }
    return ForwardRows(data, length, w, lineStart, k, memo, utf8);
}

} // namespace

std::int64_t FindLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to, CLineFeedMemo* memo)
{
    if (to <= from)
        return to;
    if (memo)
        return memo->FindFirst(data, from, to);
    const void* p = std::memchr(data + from, LF, static_cast<size_t>(to - from));
    return p ? (static_cast<const unsigned char*>(p) - data) : to;
}

std::int64_t CountNewlines(const unsigned char* data, std::int64_t length, std::int64_t a, std::int64_t b,
                           CLineFeedMemo* memo)
{
    a = Clamp(a, length);
    b = Clamp(b, length);
    const std::int64_t lo = std::min(a, b);
    const std::int64_t hi = std::max(a, b);
    if (memo && memo->KnownFree(lo, hi))
        return 0;
    // Over more than two strides of the index, two of its lookups scan less;
    // of an index still being filled, only the part it covers.
    const CLineFeedIndex* index = memo ? memo->Index() : nullptr;
    std::int64_t covered = index ? std::min(index->Covered(), hi) : 0;
    // Beyond a long stretch not counted yet, the count being made is awaited
    // rather than made twice.
    if (index && hi - covered > kAwaitBeyond && memo->AwaitIndex([index, hi] { return index->Covered() >= hi; }))
        covered = std::min(index->Covered(), hi);
    std::int64_t n = 0;
    if (index && covered - lo > 2 * CLineFeedIndex::kStride)
        n = index->Before(data, covered) - index->Before(data, lo) +
            CountLineFeeds(data + covered, static_cast<size_t>(hi - covered));
    else
        n = CountLineFeeds(data + lo, static_cast<size_t>(hi - lo));
    return a <= b ? n : -n;
}

std::int64_t LineOfTop(const unsigned char* data, std::int64_t length, std::int64_t line, std::int64_t from,
                       std::int64_t to, bool numbered, CLineFeedMemo* memo)
{
    // The start of the data is line 1, however far away the old top was.
    if (to == 0)
        return 1;
    if (!numbered && CountAwaitsIndex(memo, line == kLineNotCounted ? 0 : from, to))
        return kLineNotCounted;
    return LineNumberAfter(data, length, line, from, to, memo);
}

bool CountAwaitsIndex(const CLineFeedMemo* memo, std::int64_t a, std::int64_t b)
{
    const CLineFeedIndex* index = memo ? memo->Index() : nullptr;
    return index && !index->IsComplete() && std::max(a, b) - index->Covered() > kAwaitBeyond;
}

std::int64_t CountLines(const unsigned char* data, std::int64_t length, CLineFeedMemo* memo)
{
    if (!data || length <= 0)
        return 0;
    // The index counted every line feed as the data was read.
    const CLineFeedIndex* index = memo ? memo->Index() : nullptr;
    const std::int64_t lineFeeds = index && index->Covered() == length
                                       ? index->Before(data, length)
                                       : CountLineFeeds(data, static_cast<size_t>(length));
    return lineFeeds + (data[length - 1] != LF ? 1 : 0);
}

std::int64_t LineNumberAt(const unsigned char* data, std::int64_t length, std::int64_t offset, CLineFeedMemo* memo)
{
    const std::int64_t before = CountNewlines(data, length, 0, offset, memo);
    return before < kLastLine ? before + 1 : kLastLine;
}

std::int64_t LineNumberAfter(const unsigned char* data, std::int64_t length, std::int64_t line, std::int64_t from,
                             std::int64_t to, CLineFeedMemo* memo)
{
    std::int64_t next = 0;
    // A number held at the limit may stand for a larger one, and one not
    // counted stands for none: count it from the start rather than step from it.
    if (line != kLineNotCounted && line < kLastLine &&
        !__builtin_add_overflow(line, CountNewlines(data, length, from, to, memo), &next) && next < kLastLine)
        return next;
    return LineNumberAt(data, length, to, memo);
}

std::int64_t StepLines(const unsigned char* data, std::int64_t length, std::int64_t start, std::int64_t n,
                       CLineFeedMemo* memo)
{
    start = Clamp(start, length);
    std::int64_t i = start;
    if (n > 0) {
        for (std::int64_t k = 0; k < n && i < length; ++k) {
            const std::int64_t p = FindLineFeed(data, i, length, memo);
            i = p < length ? p + 1 : length;
        }
        return i - start;
    }
    for (std::int64_t k = 0; k < 1 - static_cast<std::int64_t>(n); ++k) {
        if (i <= 0)
            return 0 - start;
        --i;
        const unsigned char* p = LastLineFeedAfterZero(data, i, memo);
        i = p ? (p - data) : 0;
    }
    if (data[i] == LF)
        ++i;
    return i - start;
}

std::int64_t WrappedRowEnd(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t i, bool utf8)
{
    std::int64_t cells = 0;
    return RowEnd(data, length, std::max<std::int64_t>(w, 1), Clamp(i, length), cells, utf8);
}

std::int64_t StepWrappedRows(const unsigned char* data, std::int64_t length, std::int64_t w, std::int64_t start,
                             std::int64_t n, CLineFeedMemo* memo, CWrappedRowMemo* rowMemo, bool utf8)
{
    w = std::max<std::int64_t>(w, 1);
    start = Clamp(start, length);
    if (n > 0)
        return ForwardRows(data, length, w, start, n, memo, utf8) - start;

    // Backwards, a line at a time: the part of the current line before start,
    // then whole earlier lines, until n rows are covered.
    std::int64_t i = start;
    std::int64_t s = 0;
    while (s > static_cast<std::int64_t>(n) - 1) {
        if (i <= 0)
            return 0 - start;
        const std::int64_t end = i;
        --i;
        const unsigned char* p = LastLineFeedAfterZero(data, i, memo);
        i = p ? (p - data) : 0;
        const std::int64_t lineStart = data[i] == LF ? i + 1 : 0;
        s -= RowStartsWithin(data, length, w, lineStart, end, rowMemo, utf8) + 1;
    }
    if (data[i] == LF)
        ++i;
    if (s < 0)
        ++s;
    if (s >= n)
        return i - start;
    return ForwardInLine(data, length, w, i, static_cast<std::int64_t>(n) - s, memo, rowMemo, utf8) - start;
}

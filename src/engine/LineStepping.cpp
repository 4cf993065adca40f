#include "engine/LineStepping.h"

#include "engine/LineFeedMemo.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char LF = 0x0A;

std::int32_t Clamp(std::int32_t v, std::int32_t length)
{
    return std::clamp<std::int32_t>(v, 0, std::max<std::int32_t>(length, 0));
}

// The last line feed among the bytes 1..i, or null. The scans backwards stop at
// offset 0 whatever byte is there, so byte 0 is never searched.
const unsigned char* LastLineFeedAfterZero(const unsigned char* data, std::int32_t i, CLineFeedMemo* memo)
{
    if (i <= 0)
        return nullptr;
    if (memo) {
        const std::int32_t at = memo->FindLast(data, 1, i + 1);
        return at >= 0 ? data + at : nullptr;
    }
    return static_cast<const unsigned char*>(memrchr(data + 1, LF, static_cast<size_t>(i)));
}

#if defined(__SSE2__)
// Counts the line feeds of [p, p + n) sixteen bytes at a time: each compare
// gives -1 per matching lane, subtracted into byte counters that are summed
// before they can overflow.
std::int64_t CountLineFeeds(const unsigned char* p, size_t n)
{
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    const __m128i zero = _mm_setzero_si128();
    std::int64_t total = 0;
    while (n >= 16) {
        __m128i lanes = zero;
        const size_t blocks = std::min<size_t>(n / 16, 255);
        for (size_t b = 0; b < blocks; ++b) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
            p += 16;
        }
        n -= blocks * 16;
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        total += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    for (size_t k = 0; k < n; ++k)
        total += p[k] == LF;
    return total;
}
#else
std::int64_t CountLineFeeds(const unsigned char* p, size_t n)
{
    std::int64_t total = 0;
    for (size_t k = 0; k < n; ++k)
        total += p[k] == LF;
    return total;
}
#endif

// Forward by k rows of at most w bytes from the row start i. A row stops before
// a line feed and then takes it, unless the row is already full: then the line
// feed starts the next row, which holds only it.
std::int32_t ForwardRows(const unsigned char* data, std::int32_t length, std::int32_t w,
                         std::int32_t i, std::int64_t k, CLineFeedMemo* memo)
{
    while (k > 0 && i < length) {
        const std::int64_t reach = static_cast<std::int64_t>(k) * w;
        const std::int32_t limit =
            reach >= length - i ? length : static_cast<std::int32_t>(i + reach);
        const std::int32_t p = FindLineFeed(data, i, limit, memo);
        if (p == limit)
            return limit;
        k -= (p - i) / w + 1; // the full rows before the line feed, then the row ending with it
        i = p + 1;
    }
    return i;
}

} // namespace

std::int32_t FindLineFeed(const unsigned char* data, std::int32_t from, std::int32_t to, CLineFeedMemo* memo)
{
    if (to <= from)
        return to;
    if (memo)
        return memo->FindFirst(data, from, to);
    const void* p = std::memchr(data + from, LF, static_cast<size_t>(to - from));
    return p ? static_cast<std::int32_t>(static_cast<const unsigned char*>(p) - data) : to;
}

std::int32_t CountNewlines(const unsigned char* data, std::int32_t length, std::int32_t a,
                           std::int32_t b, CLineFeedMemo* memo)
{
    a = Clamp(a, length);
    b = Clamp(b, length);
    const std::int32_t lo = std::min(a, b);
    const std::int32_t hi = std::max(a, b);
    if (memo && memo->KnownFree(lo, hi))
        return 0;
    const auto n = static_cast<std::int32_t>(CountLineFeeds(data + lo, static_cast<size_t>(hi - lo)));
    return a <= b ? n : -n;
}

std::int32_t StepLines(const unsigned char* data, std::int32_t length, std::int32_t start,
                       std::int32_t n, CLineFeedMemo* memo)
{
    start = Clamp(start, length);
    std::int32_t i = start;
    if (n > 0) {
        for (std::int32_t k = 0; k < n && i < length; ++k) {
            const std::int32_t p = FindLineFeed(data, i, length, memo);
            i = p < length ? p + 1 : length;
        }
        return i - start;
    }
    for (std::int64_t k = 0; k < 1 - static_cast<std::int64_t>(n); ++k) {
        if (i <= 0)
            return 0 - start;
        --i;
        const unsigned char* p = LastLineFeedAfterZero(data, i, memo);
        i = p ? static_cast<std::int32_t>(p - data) : 0;
    }
    if (data[i] == LF)
        ++i;
    return i - start;
}

std::int32_t StepWrappedRows(const unsigned char* data, std::int32_t length, std::int32_t w,
                             std::int32_t start, std::int32_t n, CLineFeedMemo* memo)
{
    w = std::max(w, 1);
    start = Clamp(start, length);
    if (n > 0)
        return ForwardRows(data, length, w, start, n, memo) - start;

    // Backwards, a line at a time: the part of the current line before start,
    // then whole earlier lines of c / w + 1 rows each, until n rows are covered.
    std::int32_t i = start;
    std::int32_t c = 0;
    std::int64_t s = 0;
    while (s > static_cast<std::int64_t>(n) - 1) {
        if (i <= 0)
            return 0 - start;
        --i;
        const unsigned char* p = LastLineFeedAfterZero(data, i, memo);
        if (p) {
            const auto at = static_cast<std::int32_t>(p - data);
            c = i - at;
            i = at;
        } else {
            c = i + (data[0] != LF);
            i = 0;
        }
        s -= c / w + 1;
    }
    if (data[i] == LF)
        ++i;
    if (s < 0)
        ++s;
    if (s >= n)
        return i - start;
    // The rows left to go forward lie inside the line just measured, which
    // holds no line feed among its c bytes: they are whole rows of w bytes.
    const std::int64_t rows = static_cast<std::int64_t>(n) - s;
    return static_cast<std::int32_t>(i + rows * w) - start;
}

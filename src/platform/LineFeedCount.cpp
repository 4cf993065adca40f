#include "platform/LineFeedCount.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr unsigned char LF = 0x0A;
} // namespace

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

#include "engine/ByteSearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CCaseFold CCaseFold::FromLocale()
{
    CCaseFold fold;
    for (int b = 0; b < 256; ++b)
        fold.m_table[static_cast<size_t>(b)] = static_cast<unsigned char>(std::tolower(b));
    return fold;
}

CCaseFold CCaseFold::FromTable(const std::array<unsigned char, 256>& table)
{
    CCaseFold fold;
    fold.m_table = table;
    return fold;
}

namespace {

// What one pattern needs to test candidates fast: the bytes that may stand at
// its first and last place, and the pattern folded once.
class Matcher {
public:
    Matcher(std::string_view pattern, const CCaseFold* fold) : m_fold(fold), m_size(pattern.size())
    {
        m_pattern.reserve(m_size);
        for (char ch : pattern)
            m_pattern.push_back(Fold(static_cast<unsigned char>(ch)));
        m_firstBytes = BytesLike(m_pattern.front());
        m_lastBytes = BytesLike(m_pattern.back());
    }

    [[nodiscard]] bool Matches(const unsigned char* at) const
    {
        if (!m_fold)
            return std::memcmp(at, m_pattern.data(), m_size) == 0;
        for (size_t i = 0; i < m_size; ++i)
            if ((*m_fold)(at[i]) != m_pattern[i])
                return false;
        return true;
    }

    // Whether the first and last bytes of the candidate at `at` could match.
    [[nodiscard]] bool Ends(const unsigned char* at) const
    {
        return Fold(at[0]) == m_pattern.front() && Fold(at[m_size - 1]) == m_pattern.back();
    }

    // Whether the 16-byte filter applies: at most two bytes fold to each end.
    [[nodiscard]] bool Vectorisable() const { return m_firstBytes.size() <= 2 && m_lastBytes.size() <= 2; }
    [[nodiscard]] const std::vector<unsigned char>& FirstBytes() const { return m_firstBytes; }
    [[nodiscard]] const std::vector<unsigned char>& LastBytes() const { return m_lastBytes; }
    [[nodiscard]] size_t Size() const { return m_size; }

private:
    [[nodiscard]] unsigned char Fold(unsigned char b) const { return m_fold ? (*m_fold)(b) : b; }
    [[nodiscard]] std::vector<unsigned char> BytesLike(unsigned char folded) const
    {
        std::vector<unsigned char> bytes;
        for (int b = 0; b < 256; ++b)
            if (Fold(static_cast<unsigned char>(b)) == folded)
                bytes.push_back(static_cast<unsigned char>(b));
        return bytes;
    }

    const CCaseFold* m_fold;
    size_t m_size;
    std::vector<unsigned char> m_pattern;
    std::vector<unsigned char> m_firstBytes;
    std::vector<unsigned char> m_lastBytes;
};

#if defined(__SSE2__)
// The candidates among the 16 starting at `at` whose first and last bytes
// could match, one bit each.
class EndFilter {
public:
    explicit EndFilter(const Matcher& m)
        : m_offset(m.Size() - 1),
          m_first0(Splat(m.FirstBytes(), 0)),
          m_first1(Splat(m.FirstBytes(), 1)),
          m_last0(Splat(m.LastBytes(), 0)),
          m_last1(Splat(m.LastBytes(), 1))
    {
    }

    [[nodiscard]] unsigned Candidates(const unsigned char* at) const
    {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + m_offset));
        const __m128i firsts = _mm_or_si128(_mm_cmpeq_epi8(head, m_first0), _mm_cmpeq_epi8(head, m_first1));
        const __m128i lasts = _mm_or_si128(_mm_cmpeq_epi8(tail, m_last0), _mm_cmpeq_epi8(tail, m_last1));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, lasts)));
    }

private:
    static __m128i Splat(const std::vector<unsigned char>& bytes, size_t i)
    {
        return _mm_set1_epi8(static_cast<char>(bytes[std::min(i, bytes.size() - 1)]));
    }

    size_t m_offset;
    __m128i m_first0, m_first1, m_last0, m_last1;
};
#endif

} // namespace

std::int32_t SearchForward(const unsigned char* data, std::int32_t first, std::int32_t last, std::string_view pattern,
                           const CCaseFold* fold)
{
    if (first > last)
        return -1;
    if (pattern.empty())
        return first;
    const Matcher matcher(pattern, fold);
    std::int32_t p = first;
#if defined(__SSE2__)
    if (matcher.Vectorisable()) {
        const EndFilter filter(matcher);
        for (; p + 15 <= last; p += 16) {
            for (unsigned bits = filter.Candidates(data + p); bits != 0; bits &= bits - 1) {
                const std::int32_t at = p + __builtin_ctz(bits);
                if (matcher.Matches(data + at))
                    return at;
            }
        }
    }
#endif
    for (; p <= last; ++p)
        if (matcher.Ends(data + p) && matcher.Matches(data + p))
            return p;
    return -1;
}

std::int32_t SearchBackward(const unsigned char* data, std::int32_t first, std::int32_t last, std::string_view pattern,
                            const CCaseFold* fold)
{
    if (first > last)
        return -1;
    if (pattern.empty())
        return last;
    const Matcher matcher(pattern, fold);
    std::int32_t p = last;
#if defined(__SSE2__)
    if (matcher.Vectorisable()) {
        const EndFilter filter(matcher);
        // Blocks of the 16 candidates that end at p, taken from the top.
        for (; p - 15 >= first; p -= 16) {
            const std::int32_t base = p - 15;
            for (unsigned bits = filter.Candidates(data + base); bits != 0;) {
                const int top = 31 - __builtin_clz(bits);
                if (matcher.Matches(data + base + top))
                    return base + top;
                bits &= ~(1u << top);
            }
        }
    }
#endif
    for (; p >= first; --p)
        if (matcher.Ends(data + p) && matcher.Matches(data + p))
            return p;
    return -1;
}

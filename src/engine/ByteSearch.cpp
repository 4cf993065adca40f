/*
 * Finds the lowest or highest offset from first to last at which a byte pattern starts, compared
 * exactly or through a 256-entry fold table. Building a searcher folds the pattern once and works
 * out which raw bytes may stand at its two ends. A search then tests blocks of candidates by those
 * end bytes, compares the survivors in full, and leaves the few candidates that fill no block to a
 * byte-by-byte loop. The stages share one cursor p, passed by reference: a stage without a hit
 * leaves it at the first candidate it did not test, so the next must start there.
 */
#include "engine/ByteSearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

// The table is a snapshot of the C locale in force at the call; a later setlocale does not change
// a fold already made.
CCaseFold CCaseFold::FromLocale()
{
    CCaseFold fold;
    // An int counter, as an unsigned char would wrap at 255 and never end the loop. The values 0
    // to 255 are also the range std::tolower accepts besides EOF.
    for (int b = 0; b < 256; ++b)
        fold.m_table[static_cast<size_t>(b)] = static_cast<unsigned char>(std::tolower(b));
    return fold;
}

// The table is taken as it is, so more than two bytes may fold to one value; such a fold can rule
// out the block filters, see Vectorisable.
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
    // The pattern must not be empty, as front() and back() are taken below; CByteSearcher builds
    // no State for an empty one. The fold is kept by pointer and must outlive the matcher, while
    // the pattern's bytes are copied.
    Matcher(std::string_view pattern, const CCaseFold* fold) : m_fold(fold), m_size(pattern.size())
    {
        m_pattern.reserve(m_size);
        for (char ch : pattern)
            m_pattern.push_back(Fold(static_cast<unsigned char>(ch)));
        // Neither list can be empty: the pattern's own raw byte folds to the value looked for.
        // Without a fold each holds exactly one byte.
        m_firstBytes = BytesLike(m_pattern.front());
        m_lastBytes = BytesLike(m_pattern.back());
    }

    // Reads Size() bytes from at, so the whole candidate must lie within the data. Only the data
    // is folded here, the pattern having been folded in the constructor.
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
    // Inverts the fold by trying all 256 bytes, so the result is in ascending order. With a
    // lower-case fold of ASCII letters, 'k' (0x6B) gives 0x4B and 0x6B.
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

#if defined(__x86_64__) || defined(__SSE2__)
// What may stand at each end of a candidate: one byte; an ASCII letter in
// either case (the two differ only in bit 0x20, so setting it makes them one);
// or any two bytes.
enum class Ends { One, AsciiCase, Two };

// Picks one kind for both ends, the cheapest that is right for each of them. Call it only when
// Vectorisable() holds: kind looks at two bytes at most and would ignore a third.
Ends EndsOf(const Matcher& m)
{
    const auto kind = [](const std::vector<unsigned char>& bytes) {
        if (bytes.size() == 1)
            return Ends::One;
        return (bytes[0] ^ bytes[1]) == 0x20 ? Ends::AsciiCase : Ends::Two;
    };
    const Ends first = kind(m.FirstBytes());
    const Ends last = kind(m.LastBytes());
    // The order of the tests matters: Two can also express a single byte or a case pair, and
    // AsciiCase a single byte, but not the other way round.
    if (first == Ends::Two || last == Ends::Two)
        return Ends::Two;
    return first == Ends::AsciiCase || last == Ends::AsciiCase ? Ends::AsciiCase : Ends::One;
}

// The two values a filter of the kind compares with: for an ASCII letter its
// small form and the case bit; for a lone byte under the AsciiCase filter,
// the byte and no bit; otherwise the bytes themselves.
template <Ends Kind>
unsigned char Byte0(const std::vector<unsigned char>& bytes)
{
    // The byte has to carry the bit that Candidates sets in the data: 'K' (0x4B) and 'k' (0x6B)
    // both become 0x6B there and are compared with 0x6B.
    if constexpr (Kind == Ends::AsciiCase)
        return bytes.size() == 2 ? static_cast<unsigned char>(bytes[0] | 0x20) : bytes[0];
    return bytes.front();
}

template <Ends Kind>
unsigned char Byte1(const std::vector<unsigned char>& bytes)
{
    // A lone byte gets no bit, or it would be missed: '[' (0x5B) with 0x20 set becomes 0x7B and no
    // longer equals 0x5B.
    if constexpr (Kind == Ends::AsciiCase)
        return bytes.size() == 2 ? 0x20 : 0x00;
    // With a single byte in the list this is the same one as Byte0, so the Two filter merely
    // compares it twice.
    return bytes.back();
}

// The candidates among the Width starting at `at` whose first and last bytes
// could match, one bit each: 16 at a time with SSE2, 32 with AVX2.
template <Ends Kind>
class EndFilter16 {
public:
    static constexpr int kWidth = 16;
    explicit EndFilter16(const Matcher& m)
        : m_offset(m.Size() - 1),
          m_first0(_mm_set1_epi8(static_cast<char>(Byte0<Kind>(m.FirstBytes())))),
          m_first1(_mm_set1_epi8(static_cast<char>(Byte1<Kind>(m.FirstBytes())))),
          m_last0(_mm_set1_epi8(static_cast<char>(Byte0<Kind>(m.LastBytes())))),
          m_last1(_mm_set1_epi8(static_cast<char>(Byte1<Kind>(m.LastBytes()))))
    {
    }
    // Bit i of the result stands for the candidate at + i. The two loads are Size() - 1 apart, so
    // lane i holds the first byte of that candidate in head and its last byte in tail. The bytes
    // between are not looked at, so a set bit still needs Matches.
    [[nodiscard]] unsigned Candidates(const unsigned char* at) const
    {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Reads up to at + Size() + 14, which is the last byte of the block's last candidate. The
        // block loops therefore stay inside the data as long as all 16 candidates are in range.
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + m_offset));
        __m128i firsts;
        __m128i lasts;
        if constexpr (Kind == Ends::Two) {
            firsts = _mm_or_si128(_mm_cmpeq_epi8(head, m_first0), _mm_cmpeq_epi8(head, m_first1));
            lasts = _mm_or_si128(_mm_cmpeq_epi8(tail, m_last0), _mm_cmpeq_epi8(tail, m_last1));
        } else if constexpr (Kind == Ends::AsciiCase) {
            firsts = _mm_cmpeq_epi8(_mm_or_si128(head, m_first1), m_first0);
            lasts = _mm_cmpeq_epi8(_mm_or_si128(tail, m_last1), m_last0);
        } else {
            firsts = _mm_cmpeq_epi8(head, m_first0);
            lasts = _mm_cmpeq_epi8(tail, m_last0);
        }
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, lasts)));
    }

private:
    size_t m_offset;
    __m128i m_first0, m_first1, m_last0, m_last1;
};

template <Ends Kind>
class EndFilter32 {
public:
    static constexpr int kWidth = 32;
    __attribute__((target("avx2"))) explicit EndFilter32(const Matcher& m)
        : m_offset(m.Size() - 1),
          m_first0(_mm256_set1_epi8(static_cast<char>(Byte0<Kind>(m.FirstBytes())))),
          m_first1(_mm256_set1_epi8(static_cast<char>(Byte1<Kind>(m.FirstBytes())))),
          m_last0(_mm256_set1_epi8(static_cast<char>(Byte0<Kind>(m.LastBytes())))),
          m_last1(_mm256_set1_epi8(static_cast<char>(Byte1<Kind>(m.LastBytes()))))
    {
    }
    // The same test as in EndFilter16 over 32 candidates. It must run only where HasAvx2() is
    // true, since a processor without AVX2 faults on these instructions.
    [[nodiscard]] __attribute__((target("avx2"))) unsigned Candidates(const unsigned char* at) const
    {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + m_offset));
        __m256i firsts;
        __m256i lasts;
        if constexpr (Kind == Ends::Two) {
            firsts = _mm256_or_si256(_mm256_cmpeq_epi8(head, m_first0), _mm256_cmpeq_epi8(head, m_first1));
            lasts = _mm256_or_si256(_mm256_cmpeq_epi8(tail, m_last0), _mm256_cmpeq_epi8(tail, m_last1));
        } else if constexpr (Kind == Ends::AsciiCase) {
            firsts = _mm256_cmpeq_epi8(_mm256_or_si256(head, m_first1), m_first0);
            lasts = _mm256_cmpeq_epi8(_mm256_or_si256(tail, m_last1), m_last0);
        } else {
            firsts = _mm256_cmpeq_epi8(head, m_first0);
            lasts = _mm256_cmpeq_epi8(tail, m_last0);
        }
        // Candidate 31 sets the sign bit of the int; the cast keeps it as an ordinary top bit for
        // the bit scans.
        return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(firsts, lasts)));
    }

private:
    size_t m_offset;
    __m256i m_first0, m_first1, m_last0, m_last1;
};

bool HasAvx2()
{
    // Asked once and kept, as the answer cannot change while the program runs.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The first of the candidates at base whose bits are set that matches, or -1.
__attribute__((always_inline)) inline std::int64_t FirstMatch(const unsigned char* data, std::int64_t base,
                                                              unsigned bits, const Matcher& matcher)
{
    // Clears the lowest set bit each round, so candidates come in ascending order: bits 10100 test
    // base + 2, then base + 4. The loop condition also keeps zero from __builtin_ctz, whose result
    // is undefined for it.
    for (; bits != 0; bits &= bits - 1) {
        const std::int64_t at = base + __builtin_ctz(bits);
        if (matcher.Matches(data + at))
            return at;
    }
    return -1;
}

// Over whole blocks of candidates from p forwards; p ends at the first
// candidate no block covered.
template <class Filter>
__attribute__((always_inline)) inline std::int64_t ForwardBlocks(const unsigned char* data, std::int64_t& p,
                                                                 std::int64_t last, const Matcher& matcher)
{
    // The function is forced inline so that the loop is compiled for the target of its caller, and
    // the AVX2 filter can be inlined into it from ForwardAvx2.
    const Filter filter(matcher);
    constexpr int kWidth = Filter::kWidth;
    // Two blocks a step while both have no candidate, as most blocks have none.
    for (; p + 2 * kWidth - 1 <= last; p += 2 * kWidth) {
        const unsigned low = filter.Candidates(data + p);
        const unsigned high = filter.Candidates(data + p + kWidth);
        if ((low | high) == 0)
            continue;
        // The low block goes first, or a match in the high block could hide an earlier one.
        if (const std::int64_t at = FirstMatch(data, p, low, matcher); at >= 0)
            return at;
        if (const std::int64_t at = FirstMatch(data, p + kWidth, high, matcher); at >= 0)
            return at;
    }
    // Takes the single block that may be left. With 32 lanes, candidates 0 to 99 are tested as 0
    // to 63 above and 64 to 95 here, and p ends at 96.
    for (; p + kWidth - 1 <= last; p += kWidth)
        if (const std::int64_t at = FirstMatch(data, p, filter.Candidates(data + p), matcher); at >= 0)
            return at;
    return -1;
}

// Over whole blocks of candidates from p backwards, the highest first.
template <class Filter>
__attribute__((always_inline)) inline std::int64_t BackwardBlocks(const unsigned char* data, std::int64_t& p,
                                                                  std::int64_t first, const Matcher& matcher)
{
    const Filter filter(matcher);
    for (; p - (Filter::kWidth - 1) >= first; p -= Filter::kWidth) {
        // p is the highest candidate of the block, not its start: with 16 lanes and p = 20 the
        // block covers 5 to 20, and the next p is 4.
        const std::int64_t base = p - (Filter::kWidth - 1);
        for (unsigned bits = filter.Candidates(data + base); bits != 0;) {
            // The highest set bit is the candidate furthest back in the data, the one a backward
            // search must try first. bits is not zero here, as __builtin_clz requires.
            const int top = 31 - __builtin_clz(bits);
            if (matcher.Matches(data + base + top))
                return base + top;
            bits &= ~(1u << top);
        }
    }
    return -1;
}

template <Ends Kind>
__attribute__((target("avx2"))) std::int64_t ForwardAvx2(const unsigned char* data, std::int64_t& p, std::int64_t last,
                                                         const Matcher& matcher)
{
    return ForwardBlocks<EndFilter32<Kind>>(data, p, last, matcher);
}

template <Ends Kind>
__attribute__((target("avx2"))) std::int64_t BackwardAvx2(const unsigned char* data, std::int64_t& p,
                                                          std::int64_t first, const Matcher& matcher)
{
    return BackwardBlocks<EndFilter32<Kind>>(data, p, first, matcher);
}

template <Ends Kind>
std::int64_t ForwardOf(const unsigned char* data, std::int64_t& p, std::int64_t last, const Matcher& matcher)
{
    if (HasAvx2()) {
        if (const std::int64_t hit = ForwardAvx2<Kind>(data, p, last, matcher); hit >= 0)
            return hit;
    }
    // Without AVX2 this does all the blocks; after it, fewer than 32 candidates are left and at
    // most one block of 16 remains. Either way no more than 15 go on to the byte loop.
    return ForwardBlocks<EndFilter16<Kind>>(data, p, last, matcher);
}

template <Ends Kind>
std::int64_t BackwardOf(const unsigned char* data, std::int64_t& p, std::int64_t first, const Matcher& matcher)
{
    if (HasAvx2()) {
        if (const std::int64_t hit = BackwardAvx2<Kind>(data, p, first, matcher); hit >= 0)
            return hit;
    }
    return BackwardBlocks<EndFilter16<Kind>>(data, p, first, matcher);
}

// The blocks of candidates, vectorised where the fold leaves at most two
// bytes at each end; p ends where the byte-by-byte tail begins.
std::int64_t ForwardVector(const unsigned char* data, std::int64_t& p, std::int64_t last, const Matcher& matcher)
{
    // p is left untouched, so the caller's byte loop tests the whole range.
    if (!matcher.Vectorisable())
        return -1;
    switch (EndsOf(matcher)) {
    case Ends::One:
        return ForwardOf<Ends::One>(data, p, last, matcher);
    case Ends::AsciiCase:
        return ForwardOf<Ends::AsciiCase>(data, p, last, matcher);
    case Ends::Two:
        break;
    }
    return ForwardOf<Ends::Two>(data, p, last, matcher);
}

std::int64_t BackwardVector(const unsigned char* data, std::int64_t& p, std::int64_t first, const Matcher& matcher)
{
    if (!matcher.Vectorisable())
        return -1;
    switch (EndsOf(matcher)) {
    case Ends::One:
        return BackwardOf<Ends::One>(data, p, first, matcher);
    case Ends::AsciiCase:
        return BackwardOf<Ends::AsciiCase>(data, p, first, matcher);
    case Ends::Two:
        break;
    }
    return BackwardOf<Ends::Two>(data, p, first, matcher);
}
#else
// Without SSE2 no block is tested and p does not move, so the byte loops do the whole search.
std::int64_t ForwardVector(const unsigned char*, std::int64_t&, std::int64_t, const Matcher&)
{
    return -1;
}
std::int64_t BackwardVector(const unsigned char*, std::int64_t&, std::int64_t, const Matcher&)
{
    return -1;
}
#endif

} // namespace

struct CByteSearcher::State {
    State(std::string_view pattern, const CCaseFold* fold)
        : fold(fold ? std::optional<CCaseFold>(*fold) : std::nullopt),
          matcher(pattern, this->fold ? &*this->fold : nullptr)
    {
    }
    std::optional<CCaseFold> fold; // before the matcher, which points to it
    Matcher matcher;
};

// An empty pattern gets no State, and the searches take a null state to mean that it matches
// anywhere.
CByteSearcher::CByteSearcher(std::string_view pattern, const CCaseFold* fold)
    : m_state(pattern.empty() ? nullptr : std::make_unique<State>(pattern, fold))
{
}

// Moving hands over the State at its heap address, so the matcher's pointer to the fold stays
// valid. These members are defaulted here because State is a complete type only from this file on.
CByteSearcher::CByteSearcher(CByteSearcher&&) noexcept = default;
CByteSearcher& CByteSearcher::operator=(CByteSearcher&&) noexcept = default;
CByteSearcher::~CByteSearcher() = default;

// first and last are offsets where a match may start, both included. The data must be readable up
// to last + pattern size - 1, as a candidate at last is compared in full.
std::int64_t CByteSearcher::Forward(const unsigned char* data, std::int64_t first, std::int64_t last) const
{
    // Comes before the test for an empty pattern, so that an empty range gives -1 for it too.
    if (first > last)
        return -1;
    if (!m_state)
        return first;
    const Matcher& matcher = m_state->matcher;
    std::int64_t p = first;
    if (const std::int64_t hit = ForwardVector(data, p, last, matcher); hit >= 0)
        return hit;
    // Ends rejects most candidates on two bytes before the full comparison.
    for (; p <= last; ++p)
        if (matcher.Ends(data + p) && matcher.Matches(data + p))
            return p;
    return -1;
}

// The bounds mean the same as in Forward, first being the lower one; only the order of testing is
// reversed, so an empty pattern is found at last.
std::int64_t CByteSearcher::Backward(const unsigned char* data, std::int64_t first, std::int64_t last) const
{
    if (first > last)
        return -1;
    if (!m_state)
        return last;
    const Matcher& matcher = m_state->matcher;
    std::int64_t p = last;
    if (const std::int64_t hit = BackwardVector(data, p, first, matcher); hit >= 0)
        return hit;
    for (; p >= first; --p)
        if (matcher.Ends(data + p) && matcher.Matches(data + p))
            return p;
    return -1;
}

std::int64_t SearchForward(const unsigned char* data, std::int64_t first, std::int64_t last, std::string_view pattern,
                           const CCaseFold* fold)
{
    // An empty range returns before a searcher is built, which would allocate and run through all
    // 256 bytes for each end. To search repeatedly for one pattern, keep a CByteSearcher instead.
    return first > last ? -1 : CByteSearcher(pattern, fold).Forward(data, first, last);
}

std::int64_t SearchBackward(const unsigned char* data, std::int64_t first, std::int64_t last, std::string_view pattern,
                            const CCaseFold* fold)
{
    return first > last ? -1 : CByteSearcher(pattern, fold).Backward(data, first, last);
}

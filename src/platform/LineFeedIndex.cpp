#include "platform/LineFeedIndex.h"

#include "platform/LineFeedCount.h"

#include <algorithm>
#include <cstring>

CLineFeedIndex::CLineFeedIndex(std::int64_t length)
    : m_length(std::max<std::int64_t>(length, 0)),
      // Every entry there will be, so that the vector never moves under a reader.
      m_before(static_cast<size_t>(m_length / kStride) + 1, 0)
{
}

void CLineFeedIndex::ExtendTo(std::int64_t length)
{
    if (m_length < 0 || length <= m_length)
        return;
    m_length = length;
    m_before.resize(static_cast<size_t>(m_length / kStride) + 1, 0);
}

void CLineFeedIndex::Append(const unsigned char* bytes, std::int64_t n)
{
    std::int64_t covered = m_covered.load(std::memory_order_relaxed);
    std::int64_t count = m_count.load(std::memory_order_relaxed);
    while (n > 0) {
        const std::int64_t room = kStride - covered % kStride;
        const std::int64_t take = std::min(n, room);
        count += CountLineFeeds(bytes, static_cast<size_t>(take));
        covered += take;
        bytes += take;
        n -= take;
        if (covered % kStride == 0) {
            const auto k = static_cast<size_t>(covered / kStride);
            if (k < m_before.size())
                m_before[k] = count;
            else
                m_before.push_back(count); // growing: read by the same thread only
        }
        // Readers see the entries above before the bytes they cover.
        m_count.store(count, std::memory_order_relaxed);
        m_covered.store(covered, std::memory_order_release);
    }
}

std::int64_t CLineFeedIndex::Before(const unsigned char* data, std::int64_t offset) const
{
    const std::int64_t covered = Covered();
    offset = std::clamp<std::int64_t>(offset, 0, covered);
    if (offset == covered && IsComplete(covered))
        return m_count.load(std::memory_order_relaxed); // the whole count, without reading the last stride
    const auto k = static_cast<size_t>(offset / kStride);
    const std::int64_t base = static_cast<std::int64_t>(k) * kStride;
    return m_before[k] + CountLineFeeds(data + base, static_cast<size_t>(offset - base));
}

bool CLineFeedIndex::HoldsNone(size_t stride, std::int64_t covered) const
{
    // Stride k holds the line feeds counted between its entry and the next
    // one; the last, partly filled stride those up to the end once all is
    // counted, and is not known before.
    if (stride < static_cast<size_t>(covered / kStride))
        return m_before[stride + 1] == m_before[stride];
    return IsComplete(covered) && m_count.load(std::memory_order_relaxed) == m_before[stride];
}

std::int64_t CLineFeedIndex::FreeAfter(std::int64_t from) const
{
    const std::int64_t covered = Covered();
    if (from < 0 || from >= covered)
        return from;
    const auto whole = static_cast<size_t>(covered / kStride);
    const auto freeStride = [&](size_t stride) { return HoldsNone(stride, covered); };
    auto k = static_cast<size_t>(from / kStride);
    if (!freeStride(k))
        return from;
    while (k < whole && freeStride(k + 1))
        ++k;
    return std::min(static_cast<std::int64_t>(k + 1) * kStride, covered);
}

std::int64_t CLineFeedIndex::FreeBefore(std::int64_t end) const
{
    const std::int64_t covered = Covered();
    if (end <= 0 || end > covered)
        return end;
    const auto freeStride = [&](size_t stride) { return HoldsNone(stride, covered); };
    auto k = static_cast<size_t>((end - 1) / kStride);
    if (!freeStride(k))
        return end;
    while (k > 0 && freeStride(k - 1))
        --k;
    return static_cast<std::int64_t>(k) * kStride;
}

std::int64_t CLineFeedIndex::OffsetAfterLineFeed(const unsigned char* data, std::int64_t n) const
{
    const std::int64_t covered = Covered();
    if (n < 1)
        return n == 0 ? 0 : -1;
    // The last stride that starts with fewer than n line feeds before it.
    const auto whole = static_cast<size_t>(covered / kStride);
    const auto first = m_before.begin();
    const auto k =
        static_cast<size_t>(std::upper_bound(first, first + static_cast<std::ptrdiff_t>(whole) + 1, n - 1) - first) - 1;
    std::int64_t left = n - m_before[k];
    for (std::int64_t at = static_cast<std::int64_t>(k) * kStride; at < covered;) {
        const void* lf = std::memchr(data + at, 0x0A, static_cast<size_t>(covered - at));
        if (!lf)
            return -1;
        at = static_cast<const unsigned char*>(lf) - data + 1;
        if (--left == 0)
            return at;
    }
    return -1;
}

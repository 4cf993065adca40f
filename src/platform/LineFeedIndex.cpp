#include "platform/LineFeedIndex.h"

#include "platform/LineFeedCount.h"

#include <algorithm>

void CLineFeedIndex::Append(const unsigned char* bytes, std::int64_t n)
{
    while (n > 0) {
        const std::int64_t room = kStride - m_covered % kStride;
        const std::int64_t take = std::min(n, room);
        m_count += CountLineFeeds(bytes, static_cast<size_t>(take));
        m_covered += take;
        bytes += take;
        n -= take;
        if (m_covered % kStride == 0)
            m_before.push_back(m_count);
    }
}

std::int64_t CLineFeedIndex::Before(const unsigned char* data, std::int64_t offset) const
{
    offset = std::clamp<std::int64_t>(offset, 0, m_covered);
    if (offset == m_covered)
        return m_count; // the whole count, without reading the last stride
    const auto k = std::min(static_cast<size_t>(offset / kStride), m_before.size() - 1);
    const std::int64_t base = static_cast<std::int64_t>(k) * kStride;
    return m_before[k] + CountLineFeeds(data + base, static_cast<size_t>(offset - base));
}

std::int64_t CLineFeedIndex::FreeBefore(std::int64_t end) const
{
    if (end <= 0 || end > m_covered)
        return end;
    // Stride k holds the line feeds counted between its entry and the next
    // one, or up to the end for the last, partly filled stride.
    auto k = static_cast<size_t>((end - 1) / kStride);
    auto after = [&](size_t stride) { return stride + 1 < m_before.size() ? m_before[stride + 1] : m_count; };
    if (after(k) != m_before[k])
        return end;
    while (k > 0 && after(k - 1) == m_before[k - 1])
        --k;
    return static_cast<std::int64_t>(k) * kStride;
}

#include "platform/LineFeedIndex.h"

#include "platform/LineFeedCount.h"

#include <algorithm>

void CLineFeedIndex::Append(const unsigned char* bytes, std::int32_t n)
{
    while (n > 0) {
        const std::int32_t room = kStride - m_covered % kStride;
        const std::int32_t take = std::min(n, room);
        m_count += CountLineFeeds(bytes, static_cast<size_t>(take));
        m_covered += take;
        bytes += take;
        n -= take;
        if (m_covered % kStride == 0)
            m_before.push_back(m_count);
    }
}

std::int64_t CLineFeedIndex::Before(const unsigned char* data, std::int32_t offset) const
{
    offset = std::clamp(offset, 0, m_covered);
    const auto k = std::min(static_cast<size_t>(offset / kStride), m_before.size() - 1);
    const std::int32_t base = static_cast<std::int32_t>(k) * kStride;
    return m_before[k] + CountLineFeeds(data + base, static_cast<size_t>(offset - base));
}

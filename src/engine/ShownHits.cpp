#include "engine/ShownHits.h"

#include "engine/SearchPattern.h"

#include <algorithm>
#include <stdexcept>

void CShownHits::Reset(const CSearchPattern* pattern, const unsigned char* data, std::int64_t length)
{
    m_pattern = pattern;
    m_data = data;
    m_length = length;
    m_hits.clear();
    m_next = -1;
    m_origin = 0;
    m_stopped = false;
}

std::span<const HighlightRange> CShownHits::Meeting(std::int64_t first, std::int64_t end)
{
    if (!m_pattern || !m_data || m_stopped || end <= first)
        return {};
    // A row far from the last one asked (a cut line's next row) starts a
    // scan of its own; bytes' hits may begin their length before it.
    const std::int64_t lead = m_pattern->IsBytes() ? static_cast<std::int64_t>(m_pattern->Bytes().size()) - 1 : kLeadIn;
    const std::int64_t from = std::max<std::int64_t>(first - lead, 0);
    if (m_next < 0 || from > m_next || from < m_origin) {
        m_hits.clear();
        m_origin = m_next = from;
    }
    ScanTo(end);
    const auto begin = std::partition_point(m_hits.begin(), m_hits.end(),
                                            [first](const HighlightRange& hit) { return hit.end <= first; });
    const auto stop =
        std::partition_point(begin, m_hits.end(), [end](const HighlightRange& hit) { return hit.first < end; });
    return {begin, stop};
}

void CShownHits::ScanTo(std::int64_t end)
{
    const bool bytes = m_pattern->IsBytes();
    try {
        while (m_next < end) {
            const SearchHit hit = m_pattern->FindForward(m_data, m_length, m_next, end - 1);
            if (!hit.Found()) {
                m_next = end;
                return;
            }
            m_hits.push_back({hit.offset, hit.offset + hit.length});
            // Bytes may overlap their last hit, as the steps find them.
            m_next = bytes ? hit.offset + 1 : hit.offset + hit.length;
        }
    } catch (const std::runtime_error&) {
        // A regular expression too hard to match here shows the hits found
        // so far; the step that meets it says why.
        m_stopped = true;
    }
}

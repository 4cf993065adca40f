/*
 * Advances a running count in stretches that end at checkpoint borders, saving position and count
 * at each border reached. A hit's number is found by searching again from the last checkpoint at
 * or before it, and growth rolls the count back to one. The first checkpoint, {0, 0}, is never
 * removed, so there is one to start from.
 */
#include "engine/HitCount.h"

#include "engine/SearchPattern.h"

#include <algorithm>

CHitCount::Checkpoint CHitCount::CountThrough(const CSearchPattern& pattern, const unsigned char* data,
                                              std::int64_t length, Checkpoint from, std::int64_t last)
{
    const bool bytes = pattern.IsBytes();
    while (from.next <= last) {
        const SearchHit hit = pattern.FindForward(data, length, from.next, last);
        if (!hit.Found()) {
            from.next = last + 1;
            break;
        }
        ++from.count;
        // Byte hits may overlap: "aa" in "aaaa" counts at 0, 1 and 2, while as a regular
        // expression it counts at 0 and 2.
        from.next = bytes ? hit.offset + 1 : hit.offset + hit.length;
    }
    return from;
}

bool CHitCount::Step(const CSearchPattern& pattern, const unsigned char* data, std::int64_t length, std::int64_t budget)
{
    const std::int64_t end = std::min(m_next + std::max<std::int64_t>(budget, 1), length);
    // Stretches up to each checkpoint's border, so that one is kept there.
    while (m_next < end) {
        const std::int64_t border = (m_next / kCheckpoint + 1) * kCheckpoint;
        const std::int64_t last = std::min(border, end) - 1;
        const Checkpoint reached = CountThrough(pattern, data, length, {m_next, m_count}, last);
        // Stored only once the stretch has returned, so a pattern that throws leaves the last
        // finished stretch's count.
        m_next = reached.next;
        m_count = reached.count;
        if (m_next >= border && m_checkpoints.back().next < border)
            m_checkpoints.push_back({m_next, m_count});
    }
    m_done = m_next >= length;
    return m_done;
}

std::int64_t CHitCount::NumberOf(const CSearchPattern& pattern, const unsigned char* data, std::int64_t length,
                                 std::int64_t offset) const
{
    if (offset < 0 || offset >= m_next)
        return 0;
    const auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), offset,
                                        [](std::int64_t at, const Checkpoint& c) { return at < c.next; });
    // The last checkpoint with next <= offset; when they are equal nothing is searched and the
    // number is its count plus one.
    const Checkpoint from = *std::prev(after);
    return CountThrough(pattern, data, length, from, offset - 1).count + 1;
}

void CHitCount::Grew(std::int64_t oldLength)
{
    // A hit may reach up to kMaxMatchLength past its start, and "$" or "\b"
    // at the old end may not hold before the new bytes.
    const std::int64_t keep = oldLength - CSearchPattern::kMaxMatchLength - 1;
    // For short data keep is negative, yet the size test still leaves the checkpoint at 0.
    while (m_checkpoints.size() > 1 && m_checkpoints.back().next > keep)
        m_checkpoints.pop_back();
    if (m_next > keep) {
        m_next = m_checkpoints.back().next;
        m_count = m_checkpoints.back().count;
    }
    m_done = false;
}

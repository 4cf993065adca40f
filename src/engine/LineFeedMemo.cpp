#include "engine/LineFeedMemo.h"

#include "engine/LineFeedSearch.h"
#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned char LF = 0x0A;
}

std::int64_t CLineFeedMemo::FindFirst(const unsigned char* data, std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return to;
    std::int64_t start = from;
    if (m_first <= from && from < m_end)
        start = std::min(m_end, to);
    std::int64_t found = to;
    for (std::int64_t at = start; at < to;) {
        // Strides the index counts no line feed in are passed unread: a long
        // line of a mapped file costs no pass over its pages.
        // Beyond what the index covers, in stretches whose pages are given back.
        std::int64_t end = std::min(to, at + kGiveBackStretch);
        if (m_index) {
            AwaitCount(at, to);
            at = std::min(std::max(at, m_index->FreeAfter(at)), to);
            end = std::min(to, at + kGiveBackStretch);
            if (at < m_index->Covered())
                end = std::min(to, (at / CLineFeedIndex::kStride + 1) * CLineFeedIndex::kStride);
        }
        if (at >= end)
            break;
        if (const void* p = std::memchr(data + at, LF, static_cast<size_t>(end - at))) {
            found = static_cast<const unsigned char*>(p) - data;
            break;
        }
        if (m_giveBack && end - at >= kGiveBackStretch)
            m_giveBack(at, end);
        at = end;
    }
    Learn(from, found);
    return found;
}

std::int64_t CLineFeedMemo::FindLast(const unsigned char* data, std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return -1;
    std::int64_t end = to;
    if (m_first < to && to <= m_end)
        end = std::max(m_first, from);
    const std::int64_t found = FindLastLineFeed(data, from, end, m_index);
    Learn(found >= 0 ? found + 1 : from, to);
    return found;
}

void CLineFeedMemo::AwaitCount(std::int64_t at, std::int64_t to) const
{
    const CLineFeedIndex& index = *m_index;
    // Beyond what is counted, the count being made is awaited rather than
    // made twice: until it reaches `to` or a stride from `at` on with a line
    // feed in it.
    if (index.IsComplete() || to - std::max(at, index.Covered()) <= kAwaitBeyond)
        return;
    AwaitIndex([&index, at, to] {
        const std::int64_t covered = index.Covered();
        return covered >= to || (covered > at && index.FreeAfter(at) < covered);
    });
}

void CLineFeedMemo::Learn(std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return;
    const bool touches = from <= m_end && m_first <= to;
    if (touches && m_end > m_first) {
        m_first = std::min(m_first, from);
        m_end = std::max(m_end, to);
    } else if (to - from > m_end - m_first) {
        m_first = from;
        m_end = to;
    }
}

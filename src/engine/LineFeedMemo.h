#pragma once

#include <cstdint>
#include <functional>

class CLineFeedIndex;

// Remembers the longest stretch of the data found to hold no line feed, so
// that scans over one very long line (a file without line feeds, say) are done
// once and not again on every paint and every step. It belongs to one block of
// data; whoever swaps the data makes a new memo.
class CLineFeedMemo {
public:
    // The first line feed in [from, to), or to.
    [[nodiscard]] std::int64_t FindFirst(const unsigned char* data, std::int64_t from, std::int64_t to);
    // The last line feed in [from, to), or -1.
    [[nodiscard]] std::int64_t FindLast(const unsigned char* data, std::int64_t from, std::int64_t to);
    // The index of line feeds of the same data, counted when it was read; may
    // be null. Counts over long stretches are answered from it, and searches
    // back skip the stretches it counts no line feed in.
    void SetIndex(const CLineFeedIndex* index) { m_index = index; }
    [[nodiscard]] const CLineFeedIndex* Index() const { return m_index; }
    // Waits for an index still being filled until `ready` holds, and returns
    // true (at once when it holds already); or throws to give up the step
    // that waits. Without one, counts and steps go on over the bytes
    // themselves instead, and AwaitIndex is false.
    using Await = std::function<void(const std::function<bool()>& ready)>;
    void SetAwait(Await await) { m_await = std::move(await); }
    bool AwaitIndex(const std::function<bool()>& ready) const
    {
        if (ready())
            return true;
        if (!m_await)
            return false;
        m_await(ready);
        return true;
    }

    // Whether [from, to) is known to hold no line feed.
    [[nodiscard]] bool KnownFree(std::int64_t from, std::int64_t to) const { return m_first <= from && to <= m_end; }

    // Stretches not yet counted by an index being filled that are read at
    // once rather than awaited: some milliseconds' work.
    static constexpr std::int64_t kAwaitBeyond = std::int64_t{64} << 20;
    // A search over a long line reads it in stretches of this size and gives
    // back the pages of each it has passed (see SetGiveBack).
    static constexpr std::int64_t kGiveBackStretch = std::int64_t{8} << 20;
    // Called with each stretch a long search has read and passed.
    void SetGiveBack(std::function<void(std::int64_t from, std::int64_t to)> giveBack)
    {
        m_giveBack = std::move(giveBack);
    }

private:
    void Learn(std::int64_t from, std::int64_t to);
    // Awaits the index, where there is a wait, when a search forward from
    // `at` to `to` would read far beyond what it has counted.
    void AwaitCount(std::int64_t at, std::int64_t to) const;

    std::int64_t m_first = 0; // [m_first, m_end) holds no line feed
    std::int64_t m_end = 0;
    const CLineFeedIndex* m_index = nullptr;
    Await m_await;
    std::function<void(std::int64_t from, std::int64_t to)> m_giveBack;
};

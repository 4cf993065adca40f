#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// How many line feeds come before every mebibyte of a block of data, counted
// once as the data is read, so that the line number of any offset costs at
// most one mebibyte's scan. It belongs to one block; a new read makes a new one.
//
// An index made for a known length may be filled by one thread while others
// read it: what Covered() reports is counted, and stays as it was.
class CLineFeedIndex {
public:
    static constexpr std::int64_t kStride = 1 << 20;

    // An index that grows with what is appended.
    CLineFeedIndex() = default;
    // An index of data of this length, filled later, perhaps by another thread.
    explicit CLineFeedIndex(std::int64_t length);
    CLineFeedIndex(const CLineFeedIndex&) = delete;
    CLineFeedIndex& operator=(const CLineFeedIndex&) = delete;

    // An index of a known length is of data that grew to this longer length;
    // its counts stay. Only while no other thread fills or reads it.
    void ExtendTo(std::int64_t length);
    // Takes the next n bytes of the data, in order from its start.
    void Append(const unsigned char* bytes, std::int64_t n);
    // The line feeds in [0, offset) of the data the index was made from;
    // offset lies within the bytes appended.
    [[nodiscard]] std::int64_t Before(const unsigned char* data, std::int64_t offset) const;
    // The offset just after the n-th line feed (n from 1) of the data, or -1
    // while it lies beyond what is covered (or beyond the data).
    [[nodiscard]] std::int64_t OffsetAfterLineFeed(const unsigned char* data, std::int64_t n) const;
    // The line feeds counted so far; all of them once Covered() reaches the end.
    [[nodiscard]] std::int64_t LineFeedsCounted() const { return m_count.load(std::memory_order_relaxed); }
    // Whether every byte is counted.
    [[nodiscard]] bool IsComplete() const { return IsComplete(Covered()); }
    // The number of bytes appended.
    [[nodiscard]] std::int64_t Covered() const { return m_covered.load(std::memory_order_acquire); }
    // Whether the index is of data of this length: the length it was made for,
    // or, growing, what it has covered.
    [[nodiscard]] bool IsOf(std::int64_t length) const { return (m_length >= 0 ? m_length : Covered()) == length; }
    // How far back from `end` the strides before it are known to hold no line
    // feed: the start of the run of strides without any that ends with the
    // stride holding end - 1, or end itself when that stride holds some.
    // Offsets past the bytes appended are not known.
    [[nodiscard]] std::int64_t FreeBefore(std::int64_t end) const;

    // How far on from `from` the strides are known to hold no line feed: the
    // end of the run of strides without any that starts with the stride
    // holding `from`, or `from` itself when that stride holds some or is not
    // counted yet.
    [[nodiscard]] std::int64_t FreeAfter(std::int64_t from) const;

private:
    // Whether what is covered is all there will be: then the count of it is
    // final, as the filling thread stores it before it says what it covers.
    [[nodiscard]] bool IsComplete(std::int64_t covered) const { return m_length < 0 || covered == m_length; }
    // Whether the stride is known to hold no line feed, with `covered` bytes counted.
    [[nodiscard]] bool HoldsNone(size_t stride, std::int64_t covered) const;

    std::int64_t m_length = -1;            // -1 while growing
    std::vector<std::int64_t> m_before{0}; // at index k: the line feeds before k * kStride
    std::atomic<std::int64_t> m_covered = 0;
    std::atomic<std::int64_t> m_count = 0; // the line feeds in [0, m_covered)
};

#pragma once

#include <cstdint>
#include <vector>

// How many line feeds come before every mebibyte of a block of data, counted
// once as the data is read, so that the line number of any offset costs at
// most one mebibyte's scan. It belongs to one block; a new read makes a new one.
class CLineFeedIndex {
public:
    static constexpr std::int64_t kStride = 1 << 20;

    // Takes the next n bytes of the data, in order from its start.
    void Append(const unsigned char* bytes, std::int64_t n);
    // The line feeds in [0, offset) of the data the index was made from;
    // offset lies within the bytes appended.
    [[nodiscard]] std::int64_t Before(const unsigned char* data, std::int64_t offset) const;
    // The number of bytes appended.
    [[nodiscard]] std::int64_t Covered() const { return m_covered; }
    // How far back from `end` the strides before it are known to hold no line
    // feed: the start of the run of strides without any that ends with the
    // stride holding end - 1, or end itself when that stride holds some.
    // Offsets past the bytes appended are not known.
    [[nodiscard]] std::int64_t FreeBefore(std::int64_t end) const;

private:
    std::vector<std::int64_t> m_before{0}; // at index k: the line feeds before k * kStride
    std::int64_t m_covered = 0;
    std::int64_t m_count = 0; // the line feeds in [0, m_covered)
};

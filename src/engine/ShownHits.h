#pragma once

#include "engine/DisplayTypes.h"

#include <cstdint>
#include <span>
#include <vector>

class CSearchPattern;

// The hits of the pattern that the rows of one paint show, each drawn behind
// the row's bytes. The rows ask in their order, top to bottom; hits are found
// as they ask and kept, so that rows next to each other continue one scan.
// A regular expression's hits then follow one another as a forward scan
// finds them, begun a little before the first row that asks (kLeadIn bytes).
class CShownHits {
public:
    static constexpr std::int64_t kLeadIn = 256;

    // No pattern shows no hits. The pattern and the bytes must outlive the
    // asking.
    void Reset(const CSearchPattern* pattern, const unsigned char* data, std::int64_t length);
    // The hits that meet the bytes [first, end), in order.
    [[nodiscard]] std::span<const HighlightRange> Meeting(std::int64_t first, std::int64_t end);

private:
    // Scans on from the next candidate to the last one before `end`.
    void ScanTo(std::int64_t end);

    const CSearchPattern* m_pattern = nullptr;
    const unsigned char* m_data = nullptr;
    std::int64_t m_length = 0;
    std::vector<HighlightRange> m_hits;
    std::int64_t m_origin = 0; // where the scan began
    std::int64_t m_next = -1;  // the next start the scan tests; -1 before it begins
    bool m_stopped = false;    // the pattern gave up: no more hits this paint
};

#pragma once

#include <cstdint>
#include <vector>

class CSearchPattern;

// Counts the hits of a pattern over bytes a little at a time, as the forward
// steps of a search take them one after the other: bytes at every start, a
// regular expression's one after the end of the other. It keeps where the
// count stood every kCheckpoint bytes, so that the number of a hit is counted
// from the checkpoint before it, and a count over bytes that grew goes on
// from before their old end.
//
// The pattern and the bytes are given to each call: the bytes may move
// between calls (a block that grew), never change.
class CHitCount {
public:
    static constexpr std::int64_t kCheckpoint = 1 << 20;

    // Counts on over at least `budget` more starts, or to the end; true when
    // every hit is counted. Throws what the pattern throws (a regular
    // expression too hard to match), leaving the count where it was.
    bool Step(const CSearchPattern& pattern, const unsigned char* data, std::int64_t length, std::int64_t budget);
    [[nodiscard]] bool Done() const { return m_done; }
    // The next start the count tests: every hit before it is counted.
    [[nodiscard]] std::int64_t Next() const { return m_next; }
    // The hits counted so far.
    [[nodiscard]] std::int64_t Counted() const { return m_count; }
    // The number from 1 of the hit at the offset, or 0 while the count has not
    // passed it: one more than the hits before it.
    [[nodiscard]] std::int64_t NumberOf(const CSearchPattern& pattern, const unsigned char* data, std::int64_t length,
                                        std::int64_t offset) const;
    // The bytes grew from `oldLength`: the hits near the old end may be others
    // now, and are counted again from the checkpoint before them.
    void Grew(std::int64_t oldLength);

private:
    struct Checkpoint {
        std::int64_t next;  // the next start the count tests
        std::int64_t count; // the hits that start before it
    };
    // The hits from checkpoint `from` with a start in [from.next, last].
    static Checkpoint CountThrough(const CSearchPattern& pattern, const unsigned char* data, std::int64_t length,
                                   Checkpoint from, std::int64_t last);

    std::vector<Checkpoint> m_checkpoints{{0, 0}};
    std::int64_t m_next = 0;
    std::int64_t m_count = 0;
    bool m_done = false;
};

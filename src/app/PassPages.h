#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CKeloDoc;

// The pages of a mapped document for a pass that reads it once in order:
// kAheadLanes threads make them present a stretch at a time each, in turns,
// at most kAheadLanes + 1 stretches ahead of the pass, so that the pass does
// not stop at a fault every few pages; another thread gives back those the
// pass has left, a stretch at a time. Nothing
// for bytes read whole. The document must outlive it; it stops and joins its
// threads when it goes.
class CPassPages {
public:
    static constexpr int kAheadLanes = 2;

    CPassPages(const CKeloDoc& doc, std::int64_t stretch);
    CPassPages(const CPassPages&) = delete;
    CPassPages& operator=(const CPassPages&) = delete;
    ~CPassPages();

    // The pass reads no byte before `offset` again.
    void Passed(std::int64_t offset);

private:
    void ReadAhead(int lane);
    void GiveBackBehind();
    // Waits until `ready` holds for the pass or the object goes; false then.
    template <typename Ready>
    bool Await(Ready ready);

    const CKeloDoc& m_doc;
    const std::int64_t m_stretch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::int64_t m_passed = 0;
    bool m_stop = false;
    // Last: they read the members above.
    std::array<std::thread, kAheadLanes> m_ahead;
    std::thread m_behind;
};

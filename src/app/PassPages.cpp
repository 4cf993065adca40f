#include "app/PassPages.h"

#include "doc/KeloDoc.h"

#include <algorithm>

// Measured on a 1 GiB log in the page cache, a pass of 32 MiB stretches
// that finds no byte: faulting the pages in as the pass reads them, 1.0;
// mapping with MAP_POPULATE, 0.8x; read() in 128 KiB blocks, 0.7x; one
// thread making each stretch present (MADV_POPULATE_READ) ahead of the pass,
// 0.6x. kelo --find --count of a rare literal, with the pages given back on
// a thread too, took 0.7x the time of faulting them in and giving them back
// in the pass; with two threads making them present, 0.9x the time of one.
CPassPages::CPassPages(const CKeloDoc& doc, std::int64_t stretch) : m_doc(doc), m_stretch(stretch)
{
    if (!doc.Mapped())
        return;
    for (int lane = 0; lane < kAheadLanes; ++lane)
        m_ahead[static_cast<size_t>(lane)] = std::thread([this, lane] { ReadAhead(lane); });
    m_behind = std::thread([this] { GiveBackBehind(); });
}

CPassPages::~CPassPages()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_ahead)
        if (thread.joinable())
            thread.join();
    if (m_behind.joinable())
        m_behind.join();
}

void CPassPages::Passed(std::int64_t offset)
{
    {
        const std::lock_guard lock(m_mutex);
        if (offset <= m_passed)
            return;
        m_passed = offset;
    }
    m_wake.notify_all();
}

template <typename Ready>
bool CPassPages::Await(Ready ready)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_stop || ready(m_passed); });
    return !m_stop;
}

// The stretches lane, lane + kAheadLanes, ... A stretch the system cannot
// make present (an old kernel, a file cut shorter) ends the lane: the pass
// then faults as it reads.
void CPassPages::ReadAhead(int lane)
{
    const std::int64_t length = m_doc.Length();
    for (std::int64_t at = lane * m_stretch; at < length; at += kAheadLanes * m_stretch) {
        if (!Await([&](std::int64_t passed) { return at < passed + (kAheadLanes + 1) * m_stretch; }))
            return;
        if (!m_doc.Prefetch(at, std::min(at + m_stretch, length)))
            return;
    }
}

void CPassPages::GiveBackBehind()
{
    for (std::int64_t given = 0;;) {
        std::int64_t upTo = 0;
        if (!Await([&](std::int64_t passed) { return (upTo = passed) - given >= m_stretch; }))
            return;
        m_doc.GiveBack(given, upTo);
        given = upTo;
    }
}

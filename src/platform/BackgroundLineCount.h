#pragma once

#include <atomic>
#include <thread>

class CLineFeedIndex;
class CMappedFile;

// Counts the line feeds of a mapped file into its index on a thread of its
// own, so that the first window need not wait for a pass over the whole file.
// The mapping's bytes and the index must outlive it (the objects may move);
// it stops and joins when it goes.
class CBackgroundLineCount {
public:
    CBackgroundLineCount(const CMappedFile& file, CLineFeedIndex& index);
    CBackgroundLineCount(const CBackgroundLineCount&) = delete;
    CBackgroundLineCount& operator=(const CBackgroundLineCount&) = delete;
    ~CBackgroundLineCount();

    [[nodiscard]] bool Done() const { return m_done.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

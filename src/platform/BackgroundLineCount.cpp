#include "platform/BackgroundLineCount.h"

#include "platform/MappedFile.h"
#include "platform/MappedLineFeeds.h"

CBackgroundLineCount::CBackgroundLineCount(const CMappedFile& file, CLineFeedIndex& index)
    // The mapping's bytes, not the object: it may be moved while they are counted.
    : m_thread([this, data = file.Data(), length = file.Length(), mappedSize = file.MappedSize(), &index] {
          IndexMappedLineFeeds(data, length, mappedSize, index, &m_stop);
          m_done.store(true, std::memory_order_release);
      })
{
}

CBackgroundLineCount::~CBackgroundLineCount()
{
    m_stop.store(true, std::memory_order_relaxed);
    m_thread.join();
}

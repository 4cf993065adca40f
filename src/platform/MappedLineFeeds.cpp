#include "platform/MappedLineFeeds.h"

#include "platform/LineFeedIndex.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

void IndexMappedLineFeeds(const CMappedFile& file, CLineFeedIndex& index, const std::atomic<bool>* stop)
{
    IndexMappedLineFeeds(file.Data(), file.Length(), file.MappedSize(), index, stop);
}

void IndexMappedLineFeeds(const unsigned char* data, size_t length, size_t mappedSize, CLineFeedIndex& index,
                          const std::atomic<bool>* stop)
{
    // Whole strides of the index, each a whole number of pages.
    constexpr size_t kStretch = size_t{8} * CLineFeedIndex::kStride;
    auto* const base = const_cast<unsigned char*>(data);
    ::madvise(base, mappedSize, MADV_SEQUENTIAL);
    for (auto at = static_cast<size_t>(index.Covered());
         at < length && !(stop && stop->load(std::memory_order_relaxed));) {
        const size_t take = std::min(kStretch, length - at);
        index.Append(base + at, static_cast<std::int64_t>(take));
        // A shared file mapping only drops its page table entries: the bytes
        // come back from the cache at the next read.
        ::madvise(base + at, take, MADV_DONTNEED);
        at += take;
    }
    ::madvise(base, mappedSize, MADV_NORMAL);
}

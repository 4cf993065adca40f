#include "engine/LineFeedSearch.h"

#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned char LF = 0x0A;
// Most lines end within the first window; the largest keeps the calls over a
// long line few.
constexpr std::int64_t kFirstWindow = 1024;
constexpr std::int64_t kLargestWindow = 1 << 20;
} // namespace

std::int64_t FindLastLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to,
                              const CLineFeedIndex* index)
{
    std::int64_t window = kFirstWindow;
    while (from < to) {
        if (index)
            to = std::max(from, index->FreeBefore(to));
        const std::int64_t start = std::max(from, to - window);
        if (start >= to)
            break;
        if (const void* p = memrchr(data + start, LF, static_cast<size_t>(to - start)))
            return (static_cast<const unsigned char*>(p) - data);
        to = start;
        window = std::min(window * 2, kLargestWindow);
    }
    return -1;
}

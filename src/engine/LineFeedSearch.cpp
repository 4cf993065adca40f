#include "engine/LineFeedSearch.h"

#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned char LF = 0x0A;
// Most lines end within the first window; the largest keeps the calls over a
// long line few.
constexpr std::int32_t kFirstWindow = 1024;
constexpr std::int32_t kLargestWindow = 1 << 20;
} // namespace

std::int32_t FindLastLineFeed(const unsigned char* data, std::int32_t from, std::int32_t to,
                              const CLineFeedIndex* index)
{
    std::int32_t window = kFirstWindow;
    while (from < to) {
        if (index)
            to = std::max(from, index->FreeBefore(to));
        const std::int32_t start = std::max(from, to - window);
        if (start >= to)
            break;
        if (const void* p = memrchr(data + start, LF, static_cast<size_t>(to - start)))
            return static_cast<std::int32_t>(static_cast<const unsigned char*>(p) - data);
        to = start;
        window = std::min(window * 2, kLargestWindow);
    }
    return -1;
}

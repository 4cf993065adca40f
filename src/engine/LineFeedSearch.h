#pragma once

#include <cstdint>

class CLineFeedIndex;

// The last line feed in [from, to) of the data, or -1. The search goes back
// from `to` a window at a time, each twice the last up to a bound, so that its
// cost follows the distance to the line feed it finds and not the length of
// the range: a step back over a short line hands the C library the same
// kilobyte whatever lies before it, which matters where each range handed to
// it is checked whole (memrchr under AddressSanitizer). The index, when given,
// must be of the same data; the strides it counts no line feed in are skipped.
[[nodiscard]] std::int64_t FindLastLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to,
                                            const CLineFeedIndex* index = nullptr);

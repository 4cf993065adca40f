#pragma once

#include <cstdint>
#include <string>

// The stepping and search functions as plain byte-by-byte loops: the readable
// statement of what the fast versions in LineStepping.h and ByteSearch.h
// compute, kept as their test oracle and benchmark baseline.
namespace reference {

[[nodiscard]] std::int64_t CountNewlines(const unsigned char* data, std::int64_t length, std::int64_t a,
                                         std::int64_t b);
[[nodiscard]] std::int64_t StepLines(const unsigned char* data, std::int64_t length, std::int64_t start,
                                     std::int64_t n);
// The last line feed in [from, to), or -1.
[[nodiscard]] std::int64_t FindLastLineFeed(const unsigned char* data, std::int64_t from, std::int64_t to);
[[nodiscard]] std::int64_t StepWrappedRows(const unsigned char* data, std::int64_t length, std::int64_t w,
                                           std::int64_t start, std::int64_t n, bool utf8 = false);

} // namespace reference

namespace reference {

// One search step as a plain scan from the last hit s (exclusive): forwards
// over s + 1 .. length - n, backwards over s - 1 .. 0, comparing with memcmp
// or with tolower on every byte. The hit, or -1.
[[nodiscard]] std::int64_t SearchStep(const unsigned char* data, std::int64_t length, std::int64_t s,
                                      const std::string& pattern, bool forward, bool ignoreCase);

} // namespace reference

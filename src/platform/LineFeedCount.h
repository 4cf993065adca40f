#pragma once

#include <cstddef>
#include <cstdint>

// The number of line feeds (0x0A) among the n bytes from p, sixteen at a time.
[[nodiscard]] std::int64_t CountLineFeeds(const unsigned char* p, size_t n);

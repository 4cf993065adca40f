#pragma once

#include <cstdint>

// The stepping functions as plain byte-by-byte loops: the readable statement of
// what the fast versions in LineStepping.h compute, kept as their test oracle
// and benchmark baseline.
namespace reference {

[[nodiscard]] std::int32_t CountNewlines(const unsigned char* data, std::int32_t length,
                                         std::int32_t a, std::int32_t b);
[[nodiscard]] std::int32_t StepLines(const unsigned char* data, std::int32_t length,
                                     std::int32_t start, std::int32_t n);
[[nodiscard]] std::int32_t StepWrappedRows(const unsigned char* data, std::int32_t length,
                                           std::int32_t w, std::int32_t start, std::int32_t n);

} // namespace reference

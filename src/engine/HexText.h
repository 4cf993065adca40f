#pragma once

#include <cstddef>
#include <string>

// The bytes as two lower-case hexadecimal digits each, one blank between:
// "41 42 0d 0a".
[[nodiscard]] std::string ToHexText(const unsigned char* bytes, std::size_t count);

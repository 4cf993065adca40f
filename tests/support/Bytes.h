#pragma once

#include <cstdint>
#include <string>

// The bytes of a string as the engine takes them: a pointer and a length.
inline const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}
inline std::int64_t Len(const std::string& s)
{
    return static_cast<std::int64_t>(s.size());
}

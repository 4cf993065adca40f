#pragma once

#include <cstdint>
#include <string>

// A file's status when it was read: times in seconds since the epoch, size,
// attribute bits and the path it was opened under, made absolute.
struct CFileStatus {
    static constexpr std::uint8_t kReadOnly = 0x01;
    static constexpr std::uint8_t kHidden = 0x02;
    static constexpr std::uint8_t kSystem = 0x04;
    static constexpr std::uint8_t kDirectory = 0x10;
    static constexpr std::uint8_t kArchive = 0x20;

    std::int64_t m_ctime = 0; // birth time where the file system records one, else the modification time
    std::int64_t m_mtime = 0;
    std::int64_t m_atime = 0;
    std::int64_t m_size = 0;
    std::uint8_t m_attribute = 0;
    std::string m_szFullName;
};

#pragma once

#include "platform/FileStatus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Why a file could not be read, in words a user can act on.
struct FileError {
    std::string message;
};

// A file opened for reading only, without locking anyone out. Only regular
// files open: directories, FIFOs, devices and sockets are refused before
// anything is read, so that nothing blocks.
class CReadOnlyFile {
public:
    // The largest file the viewer holds: offsets are 32-bit.
    static constexpr std::int64_t kMaxLength = 0x7FFFFFFF;

    struct OpenResult;
    [[nodiscard]] static OpenResult Open(const std::string& path);

    CReadOnlyFile(CReadOnlyFile&& other) noexcept;
    CReadOnlyFile& operator=(CReadOnlyFile&&) = delete;
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;
    ~CReadOnlyFile();

    // The length of the file when it was opened.
    [[nodiscard]] std::int32_t Length() const { return m_length; }

    struct ReadResult {
        std::int32_t bytesRead = 0;
        std::optional<FileError> error; // set when the read failed or the file ended early
        bool endedEarly = false;         // the file ended before `length` bytes
    };
    // Reads up to `length` bytes from the start, continuing after reads that
    // return early but not at the end of the file.
    // Reads to the end of a file whose size was reported as 0, as files of
    // /proc are; an error when it holds more than kMaxLength bytes.
    [[nodiscard]] ReadResult ReadToEnd(std::vector<unsigned char>& out);

    // Called with each stretch of bytes as soon as it is read, in order.
    using ChunkRead = std::function<void(const unsigned char* bytes, std::int32_t n)>;
    [[nodiscard]] ReadResult ReadAll(unsigned char* buffer, std::int32_t length, const ChunkRead& chunkRead = {});

    // The file's status now, with the path it was opened under.
    [[nodiscard]] CFileStatus Status() const;

private:
    CReadOnlyFile(int fd, std::int32_t length, std::string path);

    int m_fd;
    std::int32_t m_length;
    std::string m_path;
};

struct CReadOnlyFile::OpenResult {
    std::optional<CReadOnlyFile> file;
    FileError error;
};

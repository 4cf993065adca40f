#pragma once

#include "platform/FileStatus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <unistd.h>

// Why a file could not be read, in words a user can act on.
struct FileError {
    std::string message;
};

// A file opened for reading only, without locking anyone out. Only regular
// files open: directories, FIFOs, devices and sockets are refused before
// anything is read, so that nothing blocks.
class CReadOnlyFile {
public:
    // A file that does not say its size is read to its end up to this many
    // bytes; one that gives more is taken for one that never ends.
    static constexpr std::int64_t kMaxUnsizedLength = 0x7FFFFFFF;

    struct OpenResult;
    [[nodiscard]] static OpenResult Open(const std::string& path);
    // Why a file of this type is not read, or nothing for a regular file.
    [[nodiscard]] static std::optional<std::string> RefuseKind(mode_t mode);

    CReadOnlyFile(CReadOnlyFile&& other) noexcept;
    CReadOnlyFile& operator=(CReadOnlyFile&&) = delete;
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;
    ~CReadOnlyFile();

    // The calls that read the file: the system's, unless a test or a fuzzer
    // puts in its own. They keep the system's contract: a count of bytes
    // (0 at the end of the file), or -1 with errno set.
    struct Reader {
        std::function<ssize_t(int fd, void* buffer, size_t count, off_t offset)> pread = &::pread;
        std::function<ssize_t(int fd, void* buffer, size_t count)> read = &::read;
    };
    void SetReader(Reader reader) { m_reader = std::move(reader); }

    // The length the file reported when it was opened.
    [[nodiscard]] std::int64_t Length() const { return m_length; }
    // True when that length says nothing of what the file holds: a size of 0
    // (the files of /proc, and files that wait for data), or any file of the
    // kernel's pseudo file systems, whose files under /sys report 4096 bytes
    // and hold fewer. Such a file is read with ReadToEnd, never waiting.
    [[nodiscard]] bool ReadsToEnd() const { return m_readsToEnd; }

    struct ReadResult {
        std::int64_t bytesRead = 0;
        std::optional<FileError> error; // set when the read failed or the file ended early
        bool endedEarly = false;        // the file ended before `length` bytes
        bool stopped = false;           // a ChunkRead stopped the read
    };
    // Called with each stretch of bytes as soon as it is read, in order, and
    // with all read so far; false stops the read there.
    using ChunkRead = std::function<bool(const unsigned char* bytes, std::int64_t n, std::int64_t done)>;
    // Reads a file that ReadsToEnd to its end, or to where it runs dry: a
    // read that would wait ends the file there. A file that has nothing to
    // give at once gives no data, an error; so is one that holds more than
    // kMaxUnsizedLength bytes.
    [[nodiscard]] ReadResult ReadToEnd(std::vector<unsigned char>& out, const ChunkRead& chunkRead = {});

    // Reads up to `length` bytes from the start, continuing after reads that
    // return early but not at the end of the file.
    [[nodiscard]] ReadResult ReadAll(unsigned char* buffer, std::int64_t length, const ChunkRead& chunkRead = {});

    // Reads `length` bytes from `offset` on, as ReadAll does from the start.
    [[nodiscard]] ReadResult ReadRange(unsigned char* buffer, std::int64_t offset, std::int64_t length,
                                       const ChunkRead& chunkRead = {});

    // Which file it is, its length and its modification time (in
    // nanoseconds), as the system says now.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t length = -1;
        std::int64_t modified = -1;
        [[nodiscard]] bool SameFile(const Stamp& other) const { return device == other.device && inode == other.inode; }
        bool operator==(const Stamp&) const = default;
    };
    [[nodiscard]] Stamp StampNow() const;
    // The stamp of the file the path names now, or none when it names none.
    [[nodiscard]] static std::optional<Stamp> StampAt(const std::string& path);

    // The open descriptor, for mapping the file; it closes with the object.
    [[nodiscard]] int Descriptor() const { return m_fd; }

    // The file's status now, with the path it was opened under.
    [[nodiscard]] CFileStatus Status() const;

private:
    CReadOnlyFile(int fd, std::int64_t length, bool readsToEnd, std::string path);
    // Whether a read now would wait for data.
    [[nodiscard]] bool WouldWait() const;

    int m_fd;
    std::int64_t m_length;
    bool m_readsToEnd;
    std::string m_path;
    Reader m_reader;
};

struct CReadOnlyFile::OpenResult {
    std::optional<CReadOnlyFile> file;
    FileError error;
};

#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <unistd.h>

struct stat;

// A file Kelo writes (a printed page), complete or not at all and never over
// the file it shows.
//
// A regular file, new or old, named directly or through symbolic links, is
// written to a temporary file in its own folder, which takes its place only
// once every byte is on disk: a failure leaves the old file as it was, or no
// file. A pipe or a character device named directly (/dev/null, a terminal),
// and a pipe reached through a link (/dev/stdout of `kelo ... | lpr`), have
// no file to replace: they are written as they are, every write checked, and
// never removed. Everything else is refused before anything is written: the
// file shown, a folder, a link to nothing or to a device, a block device.
class COutputFile {
public:
    struct OpenResult;
    // `shown` is the file whose page is written; an output that is the same
    // file (the same device and inode) is refused.
    [[nodiscard]] static OpenResult Open(const std::string& name, const std::string& shown);

    COutputFile(COutputFile&& other) noexcept;
    COutputFile& operator=(COutputFile&&) = delete;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    // An output that was not committed leaves no temporary file behind.
    ~COutputFile();

    // The calls that write the file and put it in place: the system's,
    // unless a test or a fuzzer puts in its own. They keep the system's
    // contract: a count of bytes written, or -1 with errno set; close
    // releases the descriptor whatever it returns.
    struct Writer {
        std::function<ssize_t(int fd, const void* bytes, size_t count)> write = &::write;
        std::function<int(int fd)> fsync = &::fsync;
        std::function<int(int fd)> close = &::close;
        std::function<int(const char* from, const char* to)> rename = &::rename;
    };
    void SetWriter(Writer writer) { m_writer = std::move(writer); }

    // Appends bytes. False once any write has failed: nothing more is written
    // then, and Commit reports the first failure.
    bool Write(const void* bytes, std::size_t size);
    // Writes out what is buffered, flushes it to the disk and puts the file
    // in place. The cause when a write or any of these steps failed; the
    // temporary file is removed then.
    [[nodiscard]] std::optional<std::string> Commit();

private:
    struct Placement;
    [[nodiscard]] static OpenResult Replace(const Placement& placement, const std::string& shown);
    [[nodiscard]] static OpenResult Stream(const std::string& name, const struct stat& expected);

    COutputFile(int fd, std::string temporary, std::string target);
    [[nodiscard]] bool Flush();
    [[nodiscard]] bool WriteAll(const char* bytes, std::size_t size);
    void Discard();

    int m_fd;
    std::string m_temporary; // empty when the target is written directly
    std::string m_target;
    std::vector<char> m_buffer;
    int m_error = 0;
    Writer m_writer;
};

struct COutputFile::OpenResult {
    std::optional<COutputFile> file;
    std::string error; // why it cannot be written, when there is no file
};

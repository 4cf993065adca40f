#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

#include <unistd.h>

// A descriptor read as a stream, from where it stands to its end: a pipe, a
// terminal or a file given as standard input. Its flags are never changed,
// as the open file may be shared with other programs (the shell's terminal):
// a read that must not wait is made only after a poll says that data or the
// end is there, and a descriptor that is non-blocking already is waited for
// with a poll. The descriptor stays the caller's: it is not closed here.
class CInputStream {
public:
    // The call that reads the descriptor: the system's, unless a test or a
    // fuzzer puts in its own that keeps its contract (a count of bytes, 0 at
    // the end, or -1 with errno set).
    using ReadCall = std::function<ssize_t(int fd, void* buffer, size_t count)>;
    explicit CInputStream(int fd, ReadCall read = &::read) : m_fd(fd), m_read(std::move(read)) {}
    CInputStream(const CInputStream&) = delete;
    CInputStream& operator=(const CInputStream&) = delete;

    struct Chunk {
        std::int64_t bytesRead = 0;
        bool ended = false;               // the stream is at its end: nothing more will come
        std::optional<std::string> error; // why the read failed; nothing was read then
    };
    // One read of at most `room` bytes into `buffer`. Without `wait` it gives
    // what has arrived, perhaps nothing, at once; with it, it waits until
    // some bytes or the end arrive. Interrupted reads are made again.
    [[nodiscard]] Chunk Read(unsigned char* buffer, size_t room, bool wait) const;

    [[nodiscard]] int Descriptor() const { return m_fd; }
    // Asks for the largest buffer an unprivileged reader may have, where the
    // stream is a pipe, so that a fast writer goes on while a read waits for
    // fresh memory; a pipe that keeps its size reads as well, only slower.
    void WidenPipe() const;

private:
    // Whether data or the end can be read now; waits for it with `wait`.
    // False when the poll itself failed, with errno saying why.
    [[nodiscard]] bool Ready(bool wait) const;

    int m_fd;
    ReadCall m_read;
};

#include "platform/InputStream.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

std::string Describe(int err)
{
    switch (err) {
    case EIO:
        return "The input could not be read because of an input/output error.";
    case EISDIR:
        return "The input is a folder, not a file.";
    case EBADF:
        return "The input is not open for reading.";
    default:
        return std::string("The input could not be read: ") + std::strerror(err) + ".";
    }
}

} // namespace

bool CInputStream::Ready(bool wait) const
{
    // A stream at its end or in error is ready too: the read tells which.
    struct pollfd ready {
        m_fd, POLLIN, 0
    };
    int n;
    do
        n = ::poll(&ready, 1, wait ? -1 : 0);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

CInputStream::Chunk CInputStream::Read(unsigned char* buffer, size_t room, bool wait) const
{
    Chunk chunk;
    if (room == 0)
        return chunk;
    // Waiting, the read itself waits on a blocking descriptor: no poll first.
    if (!wait && !Ready(false))
        return chunk;
    for (;;) {
        const ssize_t n = m_read(m_fd, buffer, room);
        // A reader that gives more than it was asked for is not believed:
        // what lies past the room was never written.
        if (n > static_cast<ssize_t>(room)) {
            chunk.error = Describe(EIO);
            return chunk;
        }
        if (n > 0) {
            chunk.bytesRead = n;
            return chunk;
        }
        if (n == 0) {
            chunk.ended = true;
            return chunk;
        }
        const int err = errno;
        if (err == EINTR)
            continue;
        // A descriptor that was non-blocking already, or a poll's promise that
        // another reader of the same pipe took up first.
        if (err == EAGAIN || err == EWOULDBLOCK) {
            if (!wait)
                return chunk;
            if (!Ready(true)) {
                chunk.error = Describe(errno);
                return chunk;
            }
            continue;
        }
        chunk.error = Describe(err);
        return chunk;
    }
}

void CInputStream::WidenPipe() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    constexpr int kPipeMaxSize = 1 << 20; // the default of fs.pipe-max-size
    ::fcntl(m_fd, F_SETPIPE_SZ, kPipeMaxSize);
}

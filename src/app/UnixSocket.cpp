/*
 * Owns one socket descriptor, with -1 for closed, and does blocking transfers on it. Connecting
 * sets the time limits on the descriptor itself, so later sends and reads obey them without
 * passing a timeout. Failures come back as a closed object, false or no value.
 */
#include "app/UnixSocket.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>

#include <unistd.h>

CUnixSocket::CUnixSocket(CUnixSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1))
{
}

CUnixSocket& CUnixSocket::operator=(CUnixSocket&& other) noexcept
{
    // Without this test, moving an object onto itself would close the descriptor it then keeps.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

CUnixSocket::~CUnixSocket()
{
    // Closing keeps errno, so that a caller still reads why a step failed.
    const int error = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    errno = error;
}

int CUnixSocket::Release()
{
    return std::exchange(m_fd, -1);
}

CUnixSocket CUnixSocket::Connect(const std::string& path, int timeoutMs)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills the whole array is refused too: the zeroed address must keep a final null
    // byte after it.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.data(), path.size());
    CUnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen())
        return {};
    // Connecting to a full queue, sending and reading block no longer than this.
    const timeval patience{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    for (const int option : {SO_SNDTIMEO, SO_RCVTIMEO})
        ::setsockopt(socket.m_fd, SOL_SOCKET, option, &patience, sizeof patience);
    if (::connect(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return socket;
}

std::optional<uid_t> CUnixSocket::PeerUser() const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool CUnixSocket::SendAll(const char* bytes, std::size_t size) const
{
    while (size > 0) {
        // No SIGPIPE when the other end has gone: a false result says it.
        const ssize_t sent = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        // A send may take only part: after 4 of 10 bytes, the next starts at the fifth with 6
        // left. Each send has its own time limit.
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::optional<char> CUnixSocket::ReadByte() const
{
    char byte = 0;
    ssize_t got = 0;
    do
        got = ::recv(m_fd, &byte, 1, 0);
    while (got < 0 && errno == EINTR);
    // 0 is the end of the stream, -1 a timeout or an error; the caller sees no difference.
    if (got != 1)
        return std::nullopt;
    return byte;
}

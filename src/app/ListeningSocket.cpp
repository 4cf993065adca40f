/*
 * Binds a Unix socket to a path and, when the address is taken, probes whether anyone still
 * answers there before replacing the file. The device and inode recorded after a successful listen
 * later decide whether the file may be removed. A non-empty path marks ownership of that file, and
 * moves hand it over.
 */
#include "app/ListeningSocket.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <unistd.h>

namespace {

// How long a check for someone answering at a socket left behind may take.
constexpr int kProbeMs = 1000;

bool Bind(const CUnixSocket& socket, const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte stays free for the terminating zero: with Linux's 108-byte field, 107 bytes fit and
    // 108 are refused.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG; // read by the caller, as after a failed bind
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return ::bind(socket.Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Whether the path holds a socket that no one answers on any more.
bool IsLeftBehind(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    // Only a refusal counts; after a timeout or a permission error the owner may still be running.
    return !CUnixSocket::Connect(path, kProbeMs).IsOpen() && errno == ECONNREFUSED;
}

} // namespace

CListeningSocket CListeningSocket::Listen(const std::string& path)
{
    CListeningSocket listening;
    listening.m_socket = CUnixSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listening.IsOpen())
        return {};
    if (!Bind(listening.m_socket, path)) {
        // The order matters: the file is unlinked only once the address is in use and nobody
        // answers. The failed bind left the socket unbound, so it can be bound again.
        if (errno != EADDRINUSE || !IsLeftBehind(path) || ::unlink(path.c_str()) != 0 ||
            !Bind(listening.m_socket, path))
            return {};
    }
    struct stat status {};
    // The path is not stored yet, so the destructor would not remove the file on failure.
    if (::listen(listening.Descriptor(), SOMAXCONN) != 0 || ::lstat(path.c_str(), &status) != 0) {
        ::unlink(path.c_str());
        return {};
    }
    listening.m_path = path;
    listening.m_device = status.st_dev;
    listening.m_inode = status.st_ino;
    return listening;
}

CListeningSocket::CListeningSocket(CListeningSocket&& other) noexcept
    : m_socket(std::move(other.m_socket)),
      m_path(std::exchange(other.m_path, {})),
      m_device(other.m_device),
      m_inode(other.m_inode)
{
}

CListeningSocket& CListeningSocket::operator=(CListeningSocket&& other) noexcept
{
    if (this != &other) {
        // The old file must go before its path and inode are overwritten.
        RemoveFile();
        m_socket = std::move(other.m_socket);
        m_path = std::exchange(other.m_path, {});
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

CListeningSocket::~CListeningSocket()
{
    RemoveFile();
}

void CListeningSocket::RemoveFile()
{
    struct stat status {};
    if (!m_path.empty() && ::lstat(m_path.c_str(), &status) == 0 && status.st_dev == m_device &&
        status.st_ino == m_inode)
        ::unlink(m_path.c_str());
    m_path.clear();
}

CListeningSocket::Accepted CListeningSocket::Accept() const
{
    // Linux does not pass the listening socket's flags on to accepted ones.
    const int descriptor = ::accept4(m_socket.Descriptor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0)
        return {CUnixSocket(), errno};
    return {CUnixSocket(descriptor), 0};
}

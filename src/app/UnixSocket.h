#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <sys/types.h>

// A Unix stream socket's descriptor, closed when the object goes. Paths are
// bytes, never text.
class CUnixSocket {
public:
    CUnixSocket() = default;
    explicit CUnixSocket(int descriptor) : m_fd(descriptor) {}
    CUnixSocket(CUnixSocket&& other) noexcept;
    CUnixSocket& operator=(CUnixSocket&& other) noexcept;
    CUnixSocket(const CUnixSocket&) = delete;
    CUnixSocket& operator=(const CUnixSocket&) = delete;
    ~CUnixSocket();

    // Connected to the socket at the path, or closed when that failed; each
    // step (connecting, a send, a read) waits at most the timeout.
    [[nodiscard]] static CUnixSocket Connect(const std::string& path, int timeoutMs);

    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    [[nodiscard]] int Descriptor() const { return m_fd; }
    // Gives the descriptor away; the object is closed after.
    [[nodiscard]] int Release();

    // The user of the process at the other end: for a connection made, the
    // one that listens.
    [[nodiscard]] std::optional<uid_t> PeerUser() const;
    // Sends all the bytes; false when the other end went or stopped reading.
    [[nodiscard]] bool SendAll(const char* bytes, std::size_t size) const;
    // The next byte, or none at the end or after the timeout.
    [[nodiscard]] std::optional<char> ReadByte() const;

private:
    int m_fd = -1;
};

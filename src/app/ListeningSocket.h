#pragma once

#include "app/UnixSocket.h"

#include <string>

#include <sys/types.h>

// A Unix stream socket listening at a path, which it removes when it goes if
// the socket there is still its own.
class CListeningSocket {
public:
    // Listening at the path, or closed when it cannot be. A socket left at
    // the path by a process that ended is replaced; one that someone still
    // answers on is left alone.
    [[nodiscard]] static CListeningSocket Listen(const std::string& path);

    CListeningSocket() = default;
    CListeningSocket(CListeningSocket&& other) noexcept;
    CListeningSocket& operator=(CListeningSocket&& other) noexcept;
    CListeningSocket(const CListeningSocket&) = delete;
    CListeningSocket& operator=(const CListeningSocket&) = delete;
    ~CListeningSocket();

    [[nodiscard]] bool IsOpen() const { return m_socket.IsOpen(); }
    [[nodiscard]] int Descriptor() const { return m_socket.Descriptor(); }

    struct Accepted {
        CUnixSocket connection; // open when one was taken
        int error = 0;          // otherwise why not: EAGAIN when none waits
    };
    // The next waiting connection, without waiting for one.
    [[nodiscard]] Accepted Accept() const;

private:
    void RemoveFile();

    CUnixSocket m_socket;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

#pragma once

#include "app/ListeningSocket.h"

#include <QObject>

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class QLocalSocket;
class QSocketNotifier;

// Lets a second start of Kelo hand its files to the one already running, over
// a Unix socket in a folder that only the same user may enter; each end also
// checks that the other is of its own user before it trusts it. A message is
// "KELO", the sender's working folder and the file names, each ended by a NUL,
// and one more NUL; names are bytes, relative ones taken from the sender's
// folder. A connection carries one message: what follows it is let go.
// Anything else, anything larger than a mebibyte, and a message not finished
// within seconds are dropped, with no effect.
class CInstanceChannel final : public QObject {
    Q_OBJECT
public:
    using FilesHandler = std::function<void(const std::vector<std::string>& files)>;
    static constexpr qsizetype kMostMessageBytes = 1 << 20;
    // Connections waiting for their message at once. A newer one makes the
    // oldest go, as does one that takes one of the process's last
    // descriptors: senders that never finish neither use up the program's
    // descriptors nor keep a later start out.
    static constexpr std::size_t kMostWaiting = 64;

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // The socket's path for this user; none, with the reason written to
    // `problems`, when there is no folder only the user may enter.
    [[nodiscard]] static std::optional<std::string> Address(std::ostream& problems);

    // Sends the files to the Kelo listening at the address; false when there
    // is none, it did not take them, or it is another user's, who then gets
    // nothing.
    [[nodiscard]] static bool HandOver(const std::string& address, const std::vector<std::string>& files,
                                       int timeoutMs = 2000);
    // Starts answering later starts at the address, their files going to the
    // handler; false when it cannot, or a Kelo already answers there.
    bool Listen(const std::string& address, FilesHandler handler);

    // The message for the files, sent from the folder; and the files a
    // message holds, resolved, or none when it is not one.
    [[nodiscard]] static QByteArray Encode(const std::string& folder, const std::vector<std::string>& files);
    [[nodiscard]] static std::optional<std::vector<std::string>> Decode(const QByteArray& message);

private:
    void OnAcceptable();
    void Adopt(CUnixSocket connection);
    void DropOldest();
    void Forget(QLocalSocket* socket);
    void PauseAccepting();
    void OnReadable(QLocalSocket* socket, QByteArray& buffer);

    CListeningSocket m_listener;
    QSocketNotifier* m_notifier = nullptr;
    std::deque<QLocalSocket*> m_waiting; // oldest first
    FilesHandler m_handler;
};

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

// Lets a second start of Kelo hand its files to the one already running, over
// a local socket in the user's runtime folder that only the same user can
// reach; the running one also checks who is calling. A message is "KELO", the
// sender's working folder and the file names, each ended by a NUL, and one
// more NUL; names are bytes, relative ones taken from the sender's folder.
// Anything else, anything larger than a mebibyte, and a message not finished
// within seconds are dropped, with no effect.
class CInstanceChannel final : public QObject {
    Q_OBJECT
public:
    using FilesHandler = std::function<void(const std::vector<std::string>& files)>;
    static constexpr qsizetype kMostMessageBytes = 1 << 20;

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // Sends the files to a running Kelo; false when there is none or it did
    // not take them.
    [[nodiscard]] static bool HandOver(const std::vector<std::string>& files, int timeoutMs = 2000,
                                       const QString& name = ServerName());
    // Starts answering later starts; their files go to the handler.
    bool Listen(FilesHandler handler, const QString& name = ServerName());
    // The socket's name for this user.
    [[nodiscard]] static QString ServerName();

    // The message for the files, sent from the folder; and the files a
    // message holds, resolved, or none when it is not one.
    [[nodiscard]] static QByteArray Encode(const std::string& folder, const std::vector<std::string>& files);
    [[nodiscard]] static std::optional<std::vector<std::string>> Decode(const QByteArray& message);

private:
    void OnConnection();
    void OnReadable(QLocalSocket* socket, QByteArray& buffer);

    QLocalServer* m_server = nullptr;
    FilesHandler m_handler;
};

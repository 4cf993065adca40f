#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;

// Lets a second start of Kelo hand its files to the one already running, over
// a local socket in the user's runtime folder that only the same user can
// reach; the running one also checks who is calling.
class CInstanceChannel final : public QObject {
    Q_OBJECT
public:
    // File names are bytes.
    using FilesHandler = std::function<void(const std::vector<std::string>& files)>;

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // Sends the files (absolute paths) to a running Kelo; false when there is
    // none or it did not take them.
    [[nodiscard]] static bool HandOver(const std::vector<std::string>& files, int timeoutMs = 2000);
    // Starts answering later starts; their files go to the handler.
    bool Listen(FilesHandler handler);
    // The socket's name for this user.
    [[nodiscard]] static QString ServerName();

private:
    void OnConnection();

    QLocalServer* m_server = nullptr;
    FilesHandler m_handler;
};

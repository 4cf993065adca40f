#include "app/InstanceChannel.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledge = '\x06';

// Only a peer of our own user may hand us files.
bool PeerIsSameUser(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

constexpr char kMagic[] = "KELO";
constexpr int kPatienceMs = 5000;

} // namespace

CInstanceChannel::CInstanceChannel(QObject* parent) : QObject(parent) {}

CInstanceChannel::~CInstanceChannel() = default;

QString CInstanceChannel::ServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/kelo-%1.socket").arg(::getuid());
}

QByteArray CInstanceChannel::Encode(const std::string& folder, const std::vector<std::string>& files)
{
    QByteArray message(kMagic, sizeof kMagic); // the magic word and its NUL
    message += QByteArray::fromStdString(folder) + '\0';
    for (const std::string& file : files)
        message += QByteArray::fromStdString(file) + '\0';
    return message + '\0';
}

std::optional<std::vector<std::string>> CInstanceChannel::Decode(const QByteArray& message)
{
    if (!message.startsWith(QByteArray(kMagic, sizeof kMagic)) || !message.endsWith(QByteArray(2, '\0')))
        return std::nullopt;
    const QList<QByteArray> parts = message.chopped(2).split('\0');
    // The magic word, the folder, then at least one name; none of them empty.
    if (parts.size() < 3 || parts[1].isEmpty() || !parts[1].startsWith('/'))
        return std::nullopt;
    const std::filesystem::path folder(parts[1].toStdString());
    std::vector<std::string> files;
    for (qsizetype i = 2; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            return std::nullopt;
        const std::filesystem::path file(parts[i].toStdString());
        files.push_back(file.is_absolute() ? file.string() : (folder / file).lexically_normal().string());
    }
    return files;
}

bool CInstanceChannel::HandOver(const std::vector<std::string>& files, int timeoutMs, const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    socket.write(Encode(ec ? std::string("/") : folder, files));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, kAcknowledge);
}

bool CInstanceChannel::Listen(FilesHandler handler, const QString& name)
{
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // A socket left behind by a Kelo that ended without removing it.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CInstanceChannel::OnConnection);
    return true;
}

void CInstanceChannel::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] { OnReadable(socket, *buffer); });
        // A sender that never finishes is let go.
        QTimer::singleShot(kPatienceMs, socket, [socket] { socket->abort(); });
    }
}

void CInstanceChannel::OnReadable(QLocalSocket* socket, QByteArray& buffer)
{
    buffer += socket->readAll();
    const QByteArray magic(kMagic, sizeof kMagic);
    const bool wrongStart = !buffer.startsWith(magic.left(std::min(buffer.size(), magic.size())));
    if (wrongStart || buffer.size() > kMostMessageBytes) {
        socket->abort();
        return;
    }
    if (buffer.size() <= magic.size() || !buffer.endsWith(QByteArray(2, '\0')))
        return; // more to come
    const auto files = Decode(buffer);
    buffer.clear();
    if (!files) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, kAcknowledge));
    socket->flush();
    if (m_handler)
        m_handler(*files);
}

#include "app/InstanceChannel.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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

QByteArray Encode(const std::vector<std::string>& files)
{
    QByteArray message;
    for (const std::string& file : files)
        message += QByteArray::fromStdString(file) + '\0';
    return message + '\n';
}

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

bool CInstanceChannel::HandOver(const std::vector<std::string>& files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(Encode(files));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, kAcknowledge);
}

bool CInstanceChannel::Listen(FilesHandler handler)
{
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName();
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!buffer->endsWith('\n'))
                return;
            buffer->chop(1);
            std::vector<std::string> files;
            for (const QByteArray& part : buffer->split('\0'))
                if (!part.isEmpty())
                    files.push_back(part.toStdString());
            socket->write(QByteArray(1, kAcknowledge));
            socket->flush();
            if (m_handler)
                m_handler(files);
        });
    }
}

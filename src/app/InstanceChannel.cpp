#include "app/InstanceChannel.h"

#include "app/PrivateFolder.h"

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>

#include <sys/resource.h>

#include <unistd.h>

namespace {

constexpr char kAcknowledge = '\x06';
constexpr char kMagic[] = "KELO";
constexpr int kPatienceMs = 5000;
// How long accepting rests when the program has no descriptor to spare.
constexpr int kRestMs = 200;
// The last descriptors of the process's limit are left to the rest of the
// program: it needs some to open the files it is handed.
constexpr rlim_t kSpareDescriptors = 16;

bool IsAmongTheLast(int descriptor)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<rlim_t>(descriptor) + kSpareDescriptors >= limit.rlim_cur;
}

} // namespace

CInstanceChannel::CInstanceChannel(QObject* parent) : QObject(parent)
{
}

CInstanceChannel::~CInstanceChannel()
{
    delete m_notifier; // before the descriptor it watches is closed
}

std::optional<std::string> CInstanceChannel::Address(std::ostream& problems)
{
    const PrivateFolder folder = PrivateFolder::ForThisUser();
    if (folder.path.empty()) {
        problems << "kelo: " << folder.problem
                 << "; this start neither hands its files to a running Kelo nor takes "
                    "those of later starts\n";
        return std::nullopt;
    }
    return folder.path + "/kelo.socket";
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
    if (message.size() > kMostMessageBytes || !message.startsWith(QByteArray(kMagic, sizeof kMagic)) ||
        !message.endsWith(QByteArray(2, '\0')))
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

bool CInstanceChannel::HandOver(const std::string& address, const std::vector<std::string>& files, int timeoutMs)
{
    const CUnixSocket socket = CUnixSocket::Connect(address, timeoutMs);
    // Whoever listens must be this user before a single byte goes out.
    if (!socket.IsOpen() || socket.PeerUser() != ::getuid())
        return false;
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    const QByteArray message = Encode(ec ? std::string("/") : folder, files);
    return socket.SendAll(message.constData(), static_cast<std::size_t>(message.size())) &&
           socket.ReadByte() == kAcknowledge;
}

bool CInstanceChannel::Listen(const std::string& address, FilesHandler handler)
{
    m_listener = CListeningSocket::Listen(address);
    if (!m_listener.IsOpen())
        return false;
    m_handler = std::move(handler);
    m_notifier = new QSocketNotifier(QSocketNotifier::Read, this);
    m_notifier->setSocket(m_listener.Descriptor());
    connect(m_notifier, &QSocketNotifier::activated, this, &CInstanceChannel::OnAcceptable);
    m_notifier->setEnabled(true);
    return true;
}

// Takes every waiting connection. A failure never ends listening: out of
// descriptors, the oldest connection that waits makes room, and with none to
// drop accepting rests a moment instead of spinning.
void CInstanceChannel::OnAcceptable()
{
    for (;;) {
        CListeningSocket::Accepted accepted = m_listener.Accept();
        if (accepted.connection.IsOpen()) {
            Adopt(std::move(accepted.connection));
            continue;
        }
        switch (accepted.error) {
        case EAGAIN:
            return;
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            continue;
        case EMFILE:
        case ENFILE:
            if (!m_waiting.empty()) {
                DropOldest();
                continue;
            }
            [[fallthrough]];
        default:
            PauseAccepting();
            return;
        }
    }
}

void CInstanceChannel::PauseAccepting()
{
    m_notifier->setEnabled(false);
    QTimer::singleShot(kRestMs, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
}

void CInstanceChannel::Adopt(CUnixSocket connection)
{
    // Only a peer of our own user may hand us files.
    if (connection.PeerUser() != ::getuid())
        return;
    if (!m_waiting.empty() && (m_waiting.size() >= kMostWaiting || IsAmongTheLast(connection.Descriptor())))
        DropOldest();
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(connection.Descriptor())) {
        delete socket;
        return;
    }
    (void)connection.Release(); // the socket closes it now
    m_waiting.push_back(socket);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Forget(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] { OnReadable(socket, *buffer); });
    // A sender that never finishes is let go. The timer is the socket's, so
    // that it goes with it, rather than wait out its time after a sender that
    // was answered long before.
    auto* patience = new QTimer(socket);
    patience->setSingleShot(true);
    connect(patience, &QTimer::timeout, socket, &QLocalSocket::abort);
    patience->start(kPatienceMs);
}

void CInstanceChannel::DropOldest()
{
    QLocalSocket* oldest = m_waiting.front();
    m_waiting.pop_front();
    oldest->abort(); // closes its descriptor now
}

void CInstanceChannel::Forget(QLocalSocket* socket)
{
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), socket), m_waiting.end());
}

// A connection carries one message, ended by the first pair of NULs (no part
// of a message is empty); what comes after it is read and let go, so that
// where the sender's writes break the bytes changes nothing.
void CInstanceChannel::OnReadable(QLocalSocket* socket, QByteArray& buffer)
{
    const QByteArray bytes = socket->readAll();
    if (std::find(m_waiting.begin(), m_waiting.end(), socket) == m_waiting.end())
        return; // answered already
    const qsizetype searchFrom = std::max<qsizetype>(buffer.size() - 1, 0);
    buffer += bytes;
    const QByteArray magic(kMagic, sizeof kMagic);
    if (!buffer.startsWith(magic.left(std::min(buffer.size(), magic.size())))) {
        socket->abort();
        return;
    }
    const qsizetype end = buffer.indexOf(QByteArray(2, '\0'), searchFrom);
    if (end < 0) {
        if (buffer.size() > kMostMessageBytes)
            socket->abort();
        return; // more to come
    }
    const auto files = Decode(buffer.left(end + 2));
    buffer = QByteArray();
    if (!files) {
        socket->abort();
        return;
    }
    // Answered: no longer one that waits, nor one to drop for room.
    Forget(socket);
    socket->write(QByteArray(1, kAcknowledge));
    socket->flush();
    if (m_handler)
        m_handler(*files);
}

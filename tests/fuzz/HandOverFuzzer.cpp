// Fuzzes the channel later starts hand their files over. The first byte
// chooses what the rest is: a message to decode (even), or a session (odd):
// a listening channel in a private folder, and senders that connect, send
// messages and parts of them, pad them beyond the largest size, close early or
// never finish, in the order the input says. After each step the events are
// run until the channel has read all that was sent, and what each sender sees
// (an answer, a closed connection, nothing yet) and what reached the handler
// are compared with what the rules of the channel give for the bytes sent. A
// failed check aborts, so the fuzzer keeps the input.

#include "app/InstanceChannel.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <poll.h>
#include <unistd.h>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

using Files = std::vector<std::string>;

const QByteArray kMagic("KELO", 5); // with its NUL
constexpr char kAcknowledge = '\x06';
constexpr qsizetype kMost = CInstanceChannel::kMostMessageBytes;

// What a message holds by the format alone: the folder and the names as
// carried, or none when it is not a message.
struct Parts {
    std::string folder;
    Files names;
};

std::optional<Parts> Split(const QByteArray& message)
{
    if (message.size() > kMost || !message.startsWith(kMagic) || !message.endsWith(QByteArray(2, '\0')))
        return std::nullopt;
    Parts parts;
    qsizetype from = kMagic.size();
    const qsizetype end = message.size() - 1; // the last NUL ends the list
    bool first = true;
    while (from < end) {
        const qsizetype nul = message.indexOf('\0', from);
        const QByteArray part = message.mid(from, nul - from);
        if (part.isEmpty())
            return std::nullopt;
        (first ? parts.folder : parts.names.emplace_back()) = part.toStdString();
        first = false;
        from = nul + 1;
    }
    if (!parts.folder.starts_with('/') || parts.names.empty())
        return std::nullopt;
    return parts;
}

void CheckDecode(const QByteArray& message)
{
    const std::optional<Files> files = CInstanceChannel::Decode(message);
    const std::optional<Parts> parts = Split(message);
    Check(files.has_value() == parts.has_value(), "a message is taken exactly when it has the format");
    if (!files)
        return;
    Check(CInstanceChannel::Encode(parts->folder, parts->names) == message, "a message is what the encoder makes");
    Check(files->size() == parts->names.size(), "a message names the files it carries");
    for (size_t i = 0; i < files->size(); ++i) {
        const std::string& file = (*files)[i];
        Check(!file.empty() && file.find('\0') == std::string::npos && file.starts_with('/'),
              "a name handed on is absolute, not empty and free of NULs");
        const std::filesystem::path carried(parts->names[i]);
        const std::string resolved = carried.is_absolute()
                                         ? parts->names[i]
                                         : (std::filesystem::path(parts->folder) / carried).lexically_normal().string();
        Check(file == resolved, "a name is the one carried, a relative one taken from the sender's folder");
    }
    Check(CInstanceChannel::Decode(CInstanceChannel::Encode(parts->folder, *files)) == files,
          "the files handed on, sent again, are the same files");
}

// The message with its last name made longer, to the largest size or one
// byte beyond it.
void CheckLargest(const QByteArray& message)
{
    const std::optional<Parts> parts = Split(message);
    if (!parts)
        return;
    for (const qsizetype beyond : {0, 1}) {
        Files names = parts->names;
        names.back().append(static_cast<size_t>(kMost - message.size() + beyond), 'n');
        const QByteArray longer = CInstanceChannel::Encode(parts->folder, names);
        Check(longer.size() == kMost + beyond, "the message is made as long as asked");
        Check(CInstanceChannel::Decode(longer).has_value() == (beyond == 0),
              "a message is taken up to the largest size, and not beyond it");
    }
}

// A folder only this process uses, removed at exit; the channel listens in it.
std::string g_folder;

void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

// One sender as the channel should see it, from the bytes it sent.
struct Sender {
    enum class State { Waiting, Answered, Dropped, Closed };
    int fd = -1;
    QByteArray sent;
    QByteArray script; // a message still to send, in parts
    State state = State::Waiting;
    int answers = 0; // the acknowledgements read
};

// What the channel does with the bytes a waiting sender has sent so far: one
// message, ended by the first pair of NULs, of the channel's size at most;
// what follows it is not read.
Sender::State Judge(const QByteArray& sent, std::optional<Files>& handed)
{
    if (!sent.startsWith(kMagic.left(std::min(sent.size(), kMagic.size()))))
        return Sender::State::Dropped;
    const qsizetype end = sent.indexOf(QByteArray(2, '\0'));
    if (end < 0)
        return sent.size() > kMost ? Sender::State::Dropped : Sender::State::Waiting;
    handed = CInstanceChannel::Decode(sent.left(end + 2));
    return handed ? Sender::State::Answered : Sender::State::Dropped;
}

class Session {
public:
    explicit Session(const std::string& address)
    {
        Check(m_channel.Listen(address, [this](const Files& files) { m_handed.push_back(files); }),
              "the channel listens in the private folder");
        m_address = address;
    }
    ~Session()
    {
        for (Sender& s : m_senders)
            if (s.fd >= 0)
                ::close(s.fd);
    }

    void Connect()
    {
        if (m_senders.size() >= kMostSenders)
            return;
        Sender sender;
        sender.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_address.c_str(), sizeof address.sun_path - 1);
        Check(sender.fd >= 0 && ::connect(sender.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
              "a sender connects");
        // The oldest that still waits makes room for a new one.
        if (Waiting() >= CInstanceChannel::kMostWaiting)
            for (Sender& s : m_senders)
                if (s.state == Sender::State::Waiting) {
                    s.state = Sender::State::Dropped;
                    break;
                }
        m_senders.push_back(sender);
        RunEvents();
    }

    void Send(size_t index, const QByteArray& bytes)
    {
        Sender& s = m_senders[index % m_senders.size()];
        if (s.state == Sender::State::Closed)
            return;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::send(s.fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                s.sent += bytes.mid(done, n);
                done += n;
            } else if (n < 0 && errno == EAGAIN) {
                RunEvents(); // the channel reads, and there is room again
            } else {
                Check(n < 0 && (errno == EPIPE || errno == ECONNRESET), "a send fails only for a dropped sender");
                break;
            }
        }
        Expect(s);
        RunEvents();
    }

    // The next part of the message the sender has to send.
    void SendPart(size_t index, size_t length)
    {
        Sender& s = m_senders[index % m_senders.size()];
        const QByteArray part = s.script.left(static_cast<qsizetype>(length));
        s.script.remove(0, part.size());
        Send(index, part);
    }

    void Script(size_t index, const QByteArray& message) { m_senders[index % m_senders.size()].script += message; }

    // Filler that takes what the sender has sent to about the largest
    // message, just below, at or just beyond it; ended as a message ends, or
    // not.
    void Pad(size_t index, int beyond, bool ended)
    {
        const Sender& s = m_senders[index % m_senders.size()];
        const QByteArray end("\0p\0\0", ended ? 4 : 0);
        const qsizetype length = kMost + beyond - s.sent.size() - end.size();
        if (length > 0)
            Send(index, QByteArray(length, 'p') + end);
    }

    void Close(size_t index)
    {
        Sender& s = m_senders[index % m_senders.size()];
        if (s.state == Sender::State::Closed)
            return;
        ::close(s.fd);
        s.fd = -1;
        s.state = Sender::State::Closed;
        RunEvents();
    }

    [[nodiscard]] bool HasSenders() const { return !m_senders.empty(); }

    // What every sender sees is what it should, and the handler got the
    // messages answered, in their order.
    void CheckAll()
    {
        size_t open = 0;
        for (Sender& s : m_senders) {
            if (s.state == Sender::State::Closed)
                continue;
            char byte = 0;
            ssize_t n = 0;
            while ((n = ::recv(s.fd, &byte, 1, MSG_DONTWAIT)) == 1)
                s.answers += byte == kAcknowledge ? 1 : 1000;
            const bool hungUp = n == 0 || (n < 0 && errno != EAGAIN);
            Check(s.answers == (s.state == Sender::State::Answered ? 1 : 0),
                  "a sender is answered once, when its message was taken, and only then");
            Check(hungUp == (s.state == Sender::State::Dropped), "a sender is dropped exactly when the rules say");
            open += !hungUp && s.answers == 0;
        }
        Check(open <= CInstanceChannel::kMostWaiting, "no more senders wait than the channel keeps");
        Check(m_handed == m_expected, "the handler gets each message taken once, and nothing else");
    }

private:
    static constexpr size_t kMostSenders = 100;

    [[nodiscard]] size_t Waiting() const
    {
        return static_cast<size_t>(std::count_if(m_senders.begin(), m_senders.end(),
                                                 [](const Sender& s) { return s.state == Sender::State::Waiting; }));
    }

    void Expect(Sender& s)
    {
        if (s.state != Sender::State::Waiting)
            return;
        std::optional<Files> handed;
        s.state = Judge(s.sent, handed);
        if (s.state == Sender::State::Answered)
            m_expected.push_back(*handed);
    }

    // Runs the events until the channel has taken every connection and read
    // every byte sent to it: each run takes what is waiting.
    void RunEvents()
    {
        for (int round = 0; round < 1000; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (round > 0 && AllRead())
                return;
        }
        Check(false, "the channel reads what is sent");
    }

    [[nodiscard]] bool AllRead() const
    {
        return std::all_of(m_senders.begin(), m_senders.end(), [](const Sender& s) {
            int unread = 0;
            return s.fd < 0 || (::ioctl(s.fd, SIOCOUTQ, &unread) == 0 && unread == 0);
        });
    }

    CInstanceChannel m_channel;
    std::string m_address;
    std::deque<Sender> m_senders;
    std::vector<Files> m_handed;
    std::vector<Files> m_expected;
};

QByteArray Bytes(FuzzedDataProvider& in, size_t most)
{
    return QByteArray::fromStdString(in.ConsumeRandomLengthString(most));
}

void RunSession(FuzzedDataProvider& in)
{
    Session session(g_folder + "/kelo.socket");
    int pads = 0;
    for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
        const int op = in.ConsumeIntegralInRange(0, 6);
        if (op == 0 || !session.HasSenders()) {
            session.Connect();
            continue;
        }
        const size_t index = in.ConsumeIntegral<std::uint8_t>();
        switch (op) {
        case 1:
            session.Send(index, Bytes(in, 48));
            break;
        case 2: {
            const std::string folder = in.ConsumeRandomLengthString(12);
            Files files(in.ConsumeIntegralInRange(1, 3));
            for (std::string& file : files)
                file = in.ConsumeRandomLengthString(12);
            session.Script(index, CInstanceChannel::Encode("/" + folder, files));
            break;
        }
        case 3:
            session.SendPart(index, in.ConsumeIntegralInRange<size_t>(1, 40));
            break;
        case 4:
            // A megabyte each: a few at most, for speed.
            if (++pads <= 2) {
                const int beyond = in.ConsumeIntegralInRange(-2, 2);
                session.Pad(index, beyond, in.ConsumeBool());
            }
            break;
        case 5:
            session.Close(index);
            break;
        default:
            for (int i = in.ConsumeIntegralInRange(1, 70); i > 0; --i)
                session.Connect();
            break;
        }
        session.CheckAll();
    }
    session.CheckAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's own event loop, without GLib's: the same notifiers, fewer steps.
    ::setenv("QT_NO_GLIB", "1", 1);
    static QCoreApplication app(*argc, *argv);
    // In memory where there is /dev/shm: a save syncs the file to its disk.
    const char* tmp = std::getenv("TMPDIR");
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp") + "/kelo-handover-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "a private folder is made");
    g_folder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    if ((input[0] & 1) == 0) {
        const QByteArray message(reinterpret_cast<const char*>(input + 1), static_cast<qsizetype>(size - 1));
        CheckDecode(message);
        if ((input[0] & 2) != 0) // a megabyte: not for every input
            CheckLargest(message);
        return 0;
    }
    FuzzedDataProvider in(input + 1, size - 1);
    RunSession(in);
    return 0;
}

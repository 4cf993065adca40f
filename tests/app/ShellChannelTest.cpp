// The channel a second Kelo hands its files over, the private folder it lives in, and the
// display probe.

#include "app/DisplayProbe.h"
#include "app/InstanceChannel.h"
#include "app/PortablePath.h"
#include "app/PrivateFolder.h"
#include "app/UnixSocket.h"
#include "platform/EscapedText.h"
#include "support/EventWaits.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QSocketNotifier>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The bytes of a string literal, without the NUL the compiler adds.
template <size_t N>
QByteArray Message(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

TEST(InstanceChannel, MessagesCarryBytesAndTheSendersFolder)
{
    const std::vector<std::string> files = {"/abs/caf\xe9.txt", "relative/x", "with\nnewline"};
    const QByteArray message = CInstanceChannel::Encode("/home/me", files);
    const auto decoded = CInstanceChannel::Decode(message);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded,
              (std::vector<std::string>{"/abs/caf\xe9.txt", "/home/me/relative/x", "/home/me/with\nnewline"}));
    EXPECT_FALSE(CInstanceChannel::Decode("hello\n"));
    // Each bad message has one fault, and the same message without it is
    // taken: so each is refused for its own fault.
    struct Case {
        QByteArray bad;
        QByteArray mended;
    };
    const Case cases[] = {
        {Message("KELO\0/home\0\0"), Message("KELO\0/home\0a\0\0")},            // no file
        {Message("KELO\0home\0a\0\0"), Message("KELO\0/home\0a\0\0")},          // a folder that is not absolute
        {Message("KELO\0/home\0a\0\0b\0\0"), Message("KELO\0/home\0a\0b\0\0")}, // an empty name
        {Message("KELQ\0/home\0a\0\0"), Message("KELO\0/home\0a\0\0")},         // not the magic word
        {Message("KELO\0/home\0ab\0"), Message("KELO\0/home\0ab\0\0")},         // no end
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CInstanceChannel::Decode(c.bad)) << EscapedText(c.bad.toStdString());
        EXPECT_TRUE(CInstanceChannel::Decode(c.mended)) << EscapedText(c.mended.toStdString());
    }
    // The largest message is taken, one byte more is not.
    const auto sized = [](qsizetype size) {
        return CInstanceChannel::Encode("/", {std::string(static_cast<size_t>(size - 9), 'n')});
    };
    ASSERT_EQ(sized(CInstanceChannel::kMostMessageBytes).size(), CInstanceChannel::kMostMessageBytes);
    EXPECT_TRUE(CInstanceChannel::Decode(sized(CInstanceChannel::kMostMessageBytes)));
    EXPECT_FALSE(CInstanceChannel::Decode(sized(CInstanceChannel::kMostMessageBytes + 1)));
    EXPECT_EQ(Message("KELO\0/home\0\0").size(), 12);
    EXPECT_EQ(CInstanceChannel::Encode("/home", {"a"}), Message("KELO\0/home\0a\0\0"));
}

// Whether the other end has closed the connection: the system tells at once,
// before the socket's own events have run.
bool HungUp(const QLocalSocket& socket)
{
    pollfd state{static_cast<int>(socket.socketDescriptor()), POLLRDHUP, 0};
    return socket.state() != QLocalSocket::ConnectedState ||
           (::poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLRDHUP)) != 0);
}

// Whether the other end has read every byte sent on the connection.
bool ReadByThePeer(const QLocalSocket& socket)
{
    int unread = -1;
    return socket.bytesToWrite() == 0 && ::ioctl(static_cast<int>(socket.socketDescriptor()), SIOCOUTQ, &unread) == 0 &&
           unread == 0;
}

// Garbage, oversized and half-sent messages change nothing and do not block
// the running Kelo; a good one is answered and handed on.
TEST(InstanceChannel, OnlyWholeMessagesOfTheRightFormReachTheHandler)
{
    TempDir dir;
    const std::string address = dir.PathOf("channel");
    const QString name = QString::fromStdString(address);
    CInstanceChannel channel;
    std::vector<std::vector<std::string>> handed;
    ASSERT_TRUE(channel.Listen(address, [&](const std::vector<std::string>& files) { handed.push_back(files); }));
    // Whether the channel still holds the connection once it has read every
    // byte of it: it drops a connection, or keeps it, in the same step as it
    // reads, and it runs in this thread.
    const auto send = [&](const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(name);
        EXPECT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        EXPECT_TRUE(AwaitCondition([&] { return HungUp(socket) || ReadByThePeer(socket); }));
        return !HungUp(socket);
    };
    EXPECT_FALSE(send("GET / HTTP/1.0\r\n\r\n")); // dropped at once
    EXPECT_FALSE(send(QByteArray("KELO\0/", 6) + QByteArray(CInstanceChannel::kMostMessageBytes + 10, 'a')));
    EXPECT_TRUE(send(QByteArray("KELO\0/tmp\0half", 14))); // waits, harmlessly
    EXPECT_TRUE(handed.empty());

    // The server answers in this thread: the sender lets events run while it waits.
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(CInstanceChannel::Encode("/work", {"file.txt"}));
    socket.flush();
    const bool answered =
        AwaitCondition([&] { return socket.bytesAvailable() > 0; }) && socket.read(1) == QByteArray(1, '\x06');
    EXPECT_TRUE(answered);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<std::string>{"/work/file.txt"}));
}

// A connection carries one message, ended by its first pair of NULs; what
// follows it, in the same write or a later one, is let go: how the sender's
// writes break its bytes changes nothing.
TEST(InstanceChannel, AConnectionCarriesOneMessageHoweverItsBytesArrive)
{
    TempDir dir;
    const std::string address = dir.PathOf("channel");
    CInstanceChannel channel;
    std::vector<std::vector<std::string>> handed;
    ASSERT_TRUE(channel.Listen(address, [&](const std::vector<std::string>& files) { handed.push_back(files); }));
    const QByteArray second = CInstanceChannel::Encode("/work", {"second"});
    const struct {
        const char* what;
        QByteArray with;  // in the message's write
        QByteArray later; // after the answer
    } cases[] = {
        {"a second message in the same write", second, {}},
        {"other bytes in the same write", "GET / HTTP/1.0\r\n", {}},
        {"a second message later", {}, second},
        {"other bytes later", {}, "GET / HTTP/1.0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handed.clear();
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(address));
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(CInstanceChannel::Encode("/work", {"first"}) + c.with);
        socket.flush();
        ASSERT_TRUE(AwaitCondition([&] { return socket.bytesAvailable() > 0 || HungUp(socket); }));
        EXPECT_EQ(socket.read(1), QByteArray(1, '\x06'));
        socket.write(c.later);
        socket.flush();
        EXPECT_TRUE(AwaitCondition([&] { return HungUp(socket) || ReadByThePeer(socket); }));
        EXPECT_FALSE(HungUp(socket));
        EXPECT_EQ(handed, (std::vector<std::vector<std::string>>{{"/work/first"}}));
    }
}

// A window start goes only to a window system it can reach: Qt, which
// tries the platforms of QT_QPA_PLATFORM or its own, aborts when none starts.
// A Wayland socket that answers is a display only for a Qt with its Wayland
// platform; and then Qt is told to use it, not left to try X first.
TEST(DisplayProbe, AWaylandDisplayNeedsQtsWaylandPlatform)
{
    TempDir dir;
    const std::string path = dir.PathOf("wayland-0");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    const std::map<std::string, std::string> environment = {{"WAYLAND_DISPLAY", path}};
    CDisplayProbe probe([&environment](const std::string& name) {
        const auto found = environment.find(name);
        return found == environment.end() ? std::string() : found->second;
    });
    const DisplayChoice chosen = probe.Choose();
    if (CDisplayProbe::HasQtPlatform("wayland")) {
        EXPECT_TRUE(chosen.found);
        EXPECT_EQ(chosen.platforms, "wayland");
    } else {
        EXPECT_FALSE(chosen.found);
        EXPECT_EQ(chosen.reason, "cannot connect to the Wayland display " + path);
    }
    EXPECT_TRUE(CDisplayProbe::HasQtPlatform("offscreen")) << "the tests run on it";
    ::close(listening);
}

TEST(DisplayProbe, ChoosesOnlyThePlatformsThatCanBeReached)
{
    struct Case {
        std::map<std::string, std::string> environment;
        bool xUp;
        bool waylandUp;
        DisplayChoice chosen;
    };
    const std::string noX = "cannot connect to DISPLAY=:5";
    const std::string noWayland = "cannot connect to the Wayland display wl-1";
    const std::map<std::string, std::string> both = {{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wl-1"}};
    const Case cases[] = {
        {{}, true, true, {false, "", "DISPLAY is not set"}},
        {{{"DISPLAY", ":5"}}, true, false, {true, "xcb", ""}},
        {{{"DISPLAY", ":5"}}, false, true, {false, "", noX}},
        {{{"WAYLAND_DISPLAY", "wl-1"}}, false, true, {true, "wayland", ""}},
        {{{"WAYLAND_DISPLAY", "wl-1"}}, true, false, {false, "", noWayland}},
        {both, true, true, {true, "xcb;wayland", ""}},
        {both, false, true, {true, "wayland", ""}},
        {both, true, false, {true, "xcb", ""}},
        {both, false, false, {false, "", noX + "; " + noWayland}},
        // What the user names is tried as named, less what cannot be reached.
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false, false, {true, "", ""}},
        {{{"QT_QPA_PLATFORM", "xcb"}}, true, true, {false, "", "DISPLAY is not set"}},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":5"}}, false, true, {true, "offscreen", ""}},
        {{{"QT_QPA_PLATFORM", "wayland-egl;xcb"}, {"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wl-1"}},
         true,
         false,
         {true, "xcb", ""}},
        {{{"QT_QPA_PLATFORM", "xcb:nomitshm;;wayland"}, {"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wl-1"}},
         true,
         true,
         {true, "", ""}},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":5"}}, true, true, {false, "", "WAYLAND_DISPLAY is not set"}},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const std::string& name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        };
        const auto reach = [&lookup](const char* variable, bool up) {
            return [&lookup, variable, up](const std::string& address) {
                EXPECT_EQ(address, lookup(variable)) << "the address is the variable's";
                return up;
            };
        };
        const DisplayChoice chosen =
            CDisplayProbe(lookup, reach("DISPLAY", c.xUp), reach("WAYLAND_DISPLAY", c.waylandUp)).Choose();
        const std::string what = lookup("QT_QPA_PLATFORM") + " " + lookup("DISPLAY") + " " + lookup("WAYLAND_DISPLAY") +
                                 (c.xUp ? " x" : "") + (c.waylandUp ? " wayland" : "");
        EXPECT_EQ(chosen.found, c.chosen.found) << what;
        EXPECT_EQ(chosen.platforms, c.chosen.platforms) << what;
        EXPECT_EQ(chosen.reason, c.chosen.reason) << what;
    }
}

// What can be where the channel's socket folder belongs.
enum class FolderPlace { Missing, Private, OpenToOthers, Link, File, OtherUsers };

// Puts the thing at the path; false when this user cannot (another user's
// folder needs root).
bool MakePlace(FolderPlace place, const std::string& path, const std::string& spare)
{
    switch (place) {
    case FolderPlace::Missing:
        return true;
    case FolderPlace::Private:
        return ::mkdir(path.c_str(), 0700) == 0;
    case FolderPlace::OpenToOthers:
        return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), 0755) == 0;
    case FolderPlace::Link:
        return ::mkdir(spare.c_str(), 0700) == 0 && ::symlink(spare.c_str(), path.c_str()) == 0;
    case FolderPlace::File:
        return std::ofstream(path).good();
    case FolderPlace::OtherUsers:
        return ::geteuid() == 0 && ::mkdir(path.c_str(), 0700) == 0 && ::chown(path.c_str(), 65534, 65534) == 0;
    }
    return false;
}

// The socket's folder is the runtime folder only when that is the user's and
// no one else may enter it; otherwise kelo-UID in the temporary folder, made
// private when missing and refused, as found, when anything else is there.
TEST(PrivateFolder, OnlyAFolderOfTheUserThatNoOneElseMayEnterIsUsed)
{
    const uid_t user = ::getuid();
    const std::string ownName = "/kelo-" + std::to_string(user);
    struct Case {
        const char* what;
        FolderPlace place;
        const char* problem; // none when the folder is used
    };
    const Case cases[] = {
        {"missing", FolderPlace::Missing, nullptr},
        {"private", FolderPlace::Private, nullptr},
        {"open to others", FolderPlace::OpenToOthers, "may be entered by other users (mode 755)"},
        {"a link to a private folder", FolderPlace::Link, "is a symbolic link"},
        {"a file", FolderPlace::File, "is not a folder"},
        {"another user's", FolderPlace::OtherUsers, "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir runtime;
        TempDir temp;
        const std::string asRuntime = runtime.PathOf("run");
        if (!MakePlace(c.place, asRuntime, runtime.PathOf("spare")))
            continue; // another user's folder, without root
        EXPECT_EQ(PrivateFolder::Find(asRuntime.c_str(), temp.Path().c_str(), user).path,
                  c.place == FolderPlace::Private ? asRuntime : temp.Path() + ownName);

        TempDir otherTemp;
        const std::string asTemp = otherTemp.Path() + ownName;
        ASSERT_TRUE(MakePlace(c.place, asTemp, otherTemp.PathOf("spare")));
        struct stat before {};
        ::lstat(asTemp.c_str(), &before);
        const PrivateFolder found = PrivateFolder::Find(nullptr, otherTemp.Path().c_str(), user);
        if (!c.problem) {
            EXPECT_EQ(found.path, asTemp);
            EXPECT_EQ(WhyNotPrivate(asTemp, user), "");
            continue;
        }
        EXPECT_EQ(found.path, "");
        EXPECT_EQ(found.problem, asTemp + " " + c.problem);
        struct stat after {};
        ::lstat(asTemp.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
    // A runtime folder that is not set or not absolute is not used either.
    TempDir temp;
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "run"})
        EXPECT_EQ(PrivateFolder::Find(runtime, temp.Path().c_str(), user).path, temp.Path() + ownName);
}

// A listener at the path, in a child process of the user, that acknowledges
// whatever connects at once and reads what comes. Its status: 1 when it got a
// byte, 0 when it got none, 2 when it could not listen.
pid_t ListenAs(uid_t user, const std::string& path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(2);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0 || ::write(ready[1], "r", 1) != 1)
            ::_exit(2);
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) != 1)
            ::_exit(0);
        const int connection = ::accept(listener, nullptr, nullptr);
        (void)::send(connection, "\x06", 1, MSG_NOSIGNAL);
        pollfd reading{connection, POLLIN, 0};
        char byte = 0;
        ::_exit(::poll(&reading, 1, 5000) == 1 && ::recv(connection, &byte, 1, 0) == 1 ? 1 : 0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool listening = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!listening && child > 0)
        ::waitpid(child, nullptr, 0);
    return listening ? child : -1;
}

// A start hands its files only to a Kelo of its own user: another user who
// listens at the address, and even acknowledges, gets not a byte.
TEST(InstanceChannel, NothingIsSentToAListenerOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to listen as another user";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0); // where the other user listens
    struct Case {
        uid_t listener;
        bool handedOver;
        int status;
    };
    for (const Case& c : {Case{::getuid(), true, 1}, Case{65534, false, 0}}) {
        SCOPED_TRACE(c.listener);
        const std::string address = dir.PathOf("socket-" + std::to_string(c.listener));
        const pid_t child = ListenAs(c.listener, address);
        ASSERT_GT(child, 0);
        EXPECT_EQ(CInstanceChannel::HandOver(address, {"/home/someone/secret.txt"}), c.handedOver);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
}

// The lowest descriptor number not in use.
int LowestFreeDescriptor()
{
    int fd = 0;
    while (::fcntl(fd, F_GETFD) >= 0)
        ++fd;
    return fd;
}

// This process's soft limit of descriptors, lowered until the object goes.
class LoweredDescriptorLimit {
public:
    explicit LoweredDescriptorLimit(int most)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(most);
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    LoweredDescriptorLimit(const LoweredDescriptorLimit&) = delete;
    LoweredDescriptorLimit& operator=(const LoweredDescriptorLimit&) = delete;
    ~LoweredDescriptorLimit() { Restore(); }
    [[nodiscard]] bool Lowered() const { return m_lowered; }
    void Restore()
    {
        if (std::exchange(m_lowered, false))
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved{};
    bool m_lowered = false;
};

// Runs the steps in a child process with the full limit of descriptors. The
// steps make system calls only: the parent has threads.
pid_t StartChild(const std::function<int()>& steps)
{
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::_exit(steps());
    }
    return child;
}

// Lets this process's events run until the child ends; its status, or -1.
int AwaitChild(pid_t child)
{
    int status = 0;
    if (!AwaitCondition([&] { return ::waitpid(child, &status, WNOHANG) != 0; }, 60000)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends the message over a new connection; true when it was acknowledged.
bool SendAndAwaitAnswer(const std::string& address, const QByteArray& message)
{
    const CUnixSocket socket = CUnixSocket::Connect(address, 20000);
    return socket.SendAll(message.constData(), static_cast<std::size_t>(message.size())) && socket.ReadByte() == '\x06';
}

// In a child process: holds connections to the channel that send nothing,
// tells the parent on `held`, waits for its word on `go`, and hands over a
// file as a later start does. Its status is 0 when the start got through and
// the first held connection, if any, was closed for it.
pid_t CrowdThenHandOver(const std::string& address, const QByteArray& message, int connections, const int (&held)[2],
                        const int (&go)[2])
{
    std::vector<CUnixSocket> holding(static_cast<std::size_t>(connections)); // made before the fork
    return StartChild([&] {
        for (CUnixSocket& socket : holding)
            socket = CUnixSocket::Connect(address, 20000);
        char word = 0;
        if (::write(held[1], "h", 1) != 1 || ::read(go[0], &word, 1) != 1)
            return 3;
        if (!SendAndAwaitAnswer(address, message))
            return 1;
        // The oldest is closed already, not merely at an end to wait for.
        char byte = 0;
        return holding.empty() || ::recv(holding.front().Descriptor(), &byte, 1, MSG_DONTWAIT) == 0 ? 0 : 2;
    });
}

// The sockets this process has open: the channel's and its connections'.
int OpenSockets()
{
    int sockets = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
        sockets += std::filesystem::read_symlink(entry.path(), ec).string().starts_with("socket:");
    return sockets;
}

// Lets this process's events run until it has that many sockets open.
void AwaitOpenSockets(int count)
{
    EXPECT_TRUE(AwaitCondition([count] { return OpenSockets() == count; }))
        << OpenSockets() << " sockets, not " << count;
}

// Near the end of its descriptors, the channel drops the oldest connection
// that waits, so that a later start still gets through and the program keeps
// descriptors for the files it is handed; out of descriptors it does the
// same; with none at all and nothing to drop it rests, and takes the start
// once descriptors are back. It never stops listening.
TEST(InstanceChannel, KeepsListeningWhenDescriptorsRunOut)
{
    TempDir dir;
    const std::string address = dir.PathOf("channel");
    CInstanceChannel channel;
    std::vector<std::vector<std::string>> handed;
    ASSERT_TRUE(channel.Listen(address, [&](const std::vector<std::string>& files) { handed.push_back(files); }));
    const QByteArray message = CInstanceChannel::Encode("/work", {"file.txt"});
    int held[2];
    int go[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(go), 0);
    char word = 0;
    const int sockets = OpenSockets();

    // Eight descriptors to spare, and five times as many senders that
    // connect and send nothing (fewer than the channel ever holds).
    constexpr int kHeld = 40;
    static_assert(kHeld < static_cast<int>(CInstanceChannel::kMostWaiting));
    {
        LoweredDescriptorLimit limit(LowestFreeDescriptor() + 8);
        const bool lowered = limit.Lowered();
        const pid_t child = CrowdThenHandOver(address, message, kHeld, held, go);
        const bool told = child > 0 && ::read(held[0], &word, 1) == 1 && ::write(go[1], "g", 1) == 1;
        const int status = told ? AwaitChild(child) : -1;
        limit.Restore();
        ASSERT_TRUE(lowered && told);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(handed.size(), 1u);
    AwaitOpenSockets(sockets);

    // Ten waiting connections, then not a descriptor to spare.
    {
        const pid_t child = CrowdThenHandOver(address, message, 10, held, go);
        ASSERT_GT(child, 0);
        ASSERT_EQ(::read(held[0], &word, 1), 1);
        AwaitOpenSockets(sockets + 10);
        LoweredDescriptorLimit limit(LowestFreeDescriptor());
        const bool lowered = limit.Lowered();
        const bool told = ::write(go[1], "g", 1) == 1;
        const int status = AwaitChild(child);
        limit.Restore();
        ASSERT_TRUE(lowered && told);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(handed.size(), 2u);
    AwaitOpenSockets(sockets);

    // Not a descriptor to spare and nothing to drop: the start waits until
    // there are descriptors again.
    {
        const auto* accepting = channel.findChild<QSocketNotifier*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(accepting, nullptr);
        ASSERT_TRUE(AwaitCondition([&] { return accepting->isEnabled(); })); // not resting from before
        LoweredDescriptorLimit limit(LowestFreeDescriptor());
        const bool lowered = limit.Lowered();
        const pid_t child = CrowdThenHandOver(address, message, 0, held, go);
        const bool told = child > 0 && ::read(held[0], &word, 1) == 1 && ::write(go[1], "g", 1) == 1;
        // The channel rests once it has met the start's connection and found
        // no descriptor to take it with: then the start was not taken.
        const bool rested = AwaitCondition([&] { return !accepting->isEnabled(); });
        const std::size_t handedMeanwhile = handed.size();
        limit.Restore();
        ASSERT_TRUE(lowered && told);
        EXPECT_TRUE(rested);
        EXPECT_EQ(handedMeanwhile, 2u);
        EXPECT_EQ(AwaitChild(child), 0);
    }
    EXPECT_EQ(handed.size(), 3u);
    for (const int fd : {held[0], held[1], go[0], go[1]})
        ::close(fd);
}

// What a start hands over means to the running Kelo what it means to the
// start; a name that cannot (a pipe, a deleted file, the start's own /proc
// files) is none, and the start opens it itself.
TEST(PortablePath, NamesMeanTheSameToTheRunningKeloOrAreNone)
{
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    const std::string file = dir.Write("file.txt", "bytes");
    ASSERT_EQ(::mkdir(dir.PathOf("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(file.c_str(), dir.PathOf("link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.PathOf("sub").c_str(), dir.PathOf("sublink").c_str()), 0);
    const std::string gone = dir.Write("gone.txt", "bytes");
    const int openFile = ::open(file.c_str(), O_RDONLY);
    const int deletedFile = ::open(gone.c_str(), O_RDONLY);
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const auto descriptor = [](int fd) { return "/dev/fd/" + std::to_string(fd); };
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {file, real + "/file.txt"},
        {dir.PathOf("sub/../file.txt"), real + "/file.txt"},
        {dir.PathOf("link"), real + "/file.txt"},
        {descriptor(openFile), real + "/file.txt"},
        {"/proc/self/fd/" + std::to_string(openFile), real + "/file.txt"},
        // Missing here, missing there: the running Kelo says so.
        {dir.PathOf("missing.txt"), real + "/missing.txt"},
        {dir.PathOf("sublink/missing.txt"), real + "/sub/missing.txt"},
        // Means the same to every process.
        {"/proc/cpuinfo", "/proc/cpuinfo"},
        {"/dev/null", "/dev/null"},
        // A file here that is not there, or the other way round.
        {descriptor(deletedFile), std::nullopt},
        {descriptor(pipe[0]), std::nullopt},
        {dir.PathOf("missing/../file.txt"), std::nullopt},
        {"/proc/self/status", std::nullopt},
        {"/proc/thread-self/status", std::nullopt},
        {"/proc/" + std::to_string(::getpid()) + "/status", std::nullopt},
        {"/proc/self/fd/" + std::to_string(LowestFreeDescriptor()), std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PortablePath(name), expected) << name;

    // A relative name is taken from this process's folder.
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.PathOf("sub"));
    EXPECT_EQ(PortablePath("../file.txt"), real + "/file.txt");
    std::filesystem::current_path(folder);

    for (const int fd : {openFile, deletedFile, pipe[0], pipe[1]})
        ::close(fd);
}

} // namespace

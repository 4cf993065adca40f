#include "app/DisplayProbe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <unistd.h>

namespace {

// A window system of Qt's: the platform names that start it, the variable
// that says where it is, and how that reads in a message.
struct WindowSystem {
    const char* platform; // the name, or the start of the names ("wayland-egl")
    const char* variable;
    const char* describe; // what "cannot connect to" is followed by, before the address
};

// xcb first, as Qt tries it first where nothing says otherwise. The order is
// that of the probe's Reach functions.
const WindowSystem kWindowSystems[] = {
    {"xcb", "DISPLAY", "DISPLAY="},
    {"wayland", "WAYLAND_DISPLAY", "the Wayland display "},
};

// The compositor's socket: the name itself when it is a path, else a name in
// the runtime folder, as the Wayland client library looks for it.
bool ReachWayland(const std::string& address)
{
    std::string path = address;
    if (address.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return false;
        path = std::string(runtime) + "/" + address;
    }
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    if (path.size() >= sizeof socketAddress.sun_path)
        return false;
    path.copy(socketAddress.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A compositor whose queue is full is not waited for.
    const timeval patience{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) == 0;
    ::close(fd);
    return reached;
}

// A Wayland display is of use only to a Qt that has its Wayland platform:
// without it, Qt told to use Wayland ends the program.
bool ReachWaylandWithQt(const std::string& address)
{
    return CDisplayProbe::HasQtPlatform("wayland") && ReachWayland(address);
}

std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return joined;
}

// The window system a platform name of QT_QPA_PLATFORM starts ("xcb",
// "wayland-egl:option"), or none for a platform that needs no display.
std::optional<std::size_t> SystemOf(const std::string& name)
{
    const std::string plugin = name.substr(0, name.find(':'));
    for (std::size_t i = 0; i < std::size(kWindowSystems); ++i)
        if (plugin.rfind(kWindowSystems[i].platform, 0) == 0)
            return i;
    return std::nullopt;
}

} // namespace

CDisplayProbe::CDisplayProbe()
    : CDisplayProbe(
          [](const std::string& name) {
              const char* value = std::getenv(name.c_str());
              return std::string(value ? value : "");
          },
          [this](const std::string& address) { return ConnectX(address); }, &ReachWaylandWithQt)
{
}

CDisplayProbe::CDisplayProbe(Lookup environment)
    : CDisplayProbe(
          std::move(environment), [this](const std::string& address) { return ConnectX(address); }, &ReachWaylandWithQt)
{
}

bool CDisplayProbe::HasQtPlatform(const std::string& name)
{
    QStringList folders = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    const QStringList plugins{QStringLiteral("libq%1*.so").arg(QString::fromStdString(name))};
    for (const QString& folder : folders)
        if (!QDir(folder + QStringLiteral("/platforms")).entryList(plugins, QDir::Files).isEmpty())
            return true;
    return false;
}

CDisplayProbe::CDisplayProbe(Lookup environment, Reach x, Reach wayland)
    : m_environment(std::move(environment)), m_x(std::move(x)), m_wayland(std::move(wayland))
{
}

CDisplayProbe::~CDisplayProbe()
{
    Release();
}

void CDisplayProbe::Release()
{
    if (m_heldX)
        xcb_disconnect(std::exchange(m_heldX, nullptr));
}

// A whole X connection, which also needs the server to accept us; it stays
// open until Qt has its own.
bool CDisplayProbe::ConnectX(const std::string& address)
{
    xcb_connection_t* connection = xcb_connect(address.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    Release();
    m_heldX = connection;
    return true;
}

DisplayChoice CDisplayProbe::Choose()
{
    const Reach* reaches[] = {&m_x, &m_wayland};
    std::vector<std::string> names = Split(m_environment("QT_QPA_PLATFORM"));
    // Names that come from the environment are always handed to Qt: left to
    // itself it tries X first, also where only Wayland answered.
    const bool named = !names.empty();
    if (!named)
        for (const WindowSystem& system : kWindowSystems)
            if (!m_environment(system.variable).empty())
                names.push_back(system.platform);
    if (names.empty())
        return {false, {}, "DISPLAY is not set"};

    std::vector<std::string> reached;
    std::vector<std::string> failures;
    for (const std::string& name : names) {
        const auto system = SystemOf(name);
        if (!system) {
            reached.push_back(name);
            continue;
        }
        const WindowSystem& which = kWindowSystems[*system];
        const std::string address = m_environment(which.variable);
        std::string failure;
        if (address.empty())
            failure = std::string(which.variable) + " is not set";
        else if (!(*reaches[*system])(address))
            failure = "cannot connect to " + std::string(which.describe) + address;
        if (failure.empty())
            reached.push_back(name);
        else if (std::find(failures.begin(), failures.end(), failure) == failures.end())
            failures.push_back(failure);
    }
    if (reached.empty())
        return {false, {}, Join(failures, "; ")};
    return {true, named && reached.size() == names.size() ? std::string() : Join(reached, ";"), {}};
}

DisplayChoice CDisplayProbe::ChooseForQt()
{
    DisplayChoice choice = Choose();
    if (!choice.platforms.empty())
        ::setenv("QT_QPA_PLATFORM", choice.platforms.c_str(), 1);
    return choice;
}

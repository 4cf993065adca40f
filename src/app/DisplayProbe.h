#pragma once

#include <functional>
#include <string>

struct xcb_connection_t;

// Which window system a window start goes to, decided before Qt tries:
// when none of the platforms Qt tries starts, Qt ends the program with
// abort(). An X display counts when an X connection to it succeeds (which
// also needs the server to accept us), a Wayland display when its socket
// accepts a connection and Qt has its Wayland platform. A platform other than these two that the user names
// in QT_QPA_PLATFORM (offscreen, vnc, ...) is taken as it is.
struct DisplayChoice {
    bool found = false;
    // The platforms for Qt to try (QT_QPA_PLATFORM), when some of those it
    // would try cannot be reached; empty: Qt chooses as it always does.
    std::string platforms;
    // Why nothing was found, as "DISPLAY is not set" or "cannot connect to
    // DISPLAY=:99".
    std::string reason;
};

class CDisplayProbe {
public:
    // The value of an environment variable, empty when it is not set.
    using Lookup = std::function<std::string(const std::string& name)>;
    // Whether the display at an address (a DISPLAY or WAYLAND_DISPLAY value)
    // accepts us.
    using Reach = std::function<bool(const std::string& address)>;

    // The process's environment and real connections.
    CDisplayProbe();
    // The environment given, and real connections.
    explicit CDisplayProbe(Lookup environment);
    CDisplayProbe(Lookup environment, Reach x, Reach wayland);
    // Whether Qt has a platform plugin of that name ("wayland" for all of
    // Wayland's) in its plugin folders.
    [[nodiscard]] static bool HasQtPlatform(const std::string& name);
    CDisplayProbe(const CDisplayProbe&) = delete;
    CDisplayProbe& operator=(const CDisplayProbe&) = delete;
    ~CDisplayProbe();

    [[nodiscard]] DisplayChoice Choose();
    // Chooses, and hands Qt the platforms chosen.
    [[nodiscard]] DisplayChoice ChooseForQt();
    // Closes the X connection that the probe keeps open: to be called once
    // Qt has its own. An X server whose last client leaves resets itself
    // (Xvfb does), and a connection made during the reset fails.
    void Release();

private:
    [[nodiscard]] bool ConnectX(const std::string& address);

    Lookup m_environment;
    Reach m_x;
    Reach m_wayland;
    xcb_connection_t* m_heldX = nullptr;
};

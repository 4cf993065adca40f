#include "app/ViewerMain.h"

#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "app/PortablePath.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kelo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
}

// The files as names that mean the same to the running Kelo; none when one of
// them means something only to this process (a pipe, /proc/self/...), which
// this start then opens itself, with the rest.
std::optional<std::vector<std::string>> NamesToHandOver(const std::vector<std::string>& files)
{
    std::vector<std::string> names;
    for (const std::string& file : files) {
        std::optional<std::string> name = PortablePath(file);
        if (!name)
            return std::nullopt;
        names.push_back(std::move(*name));
    }
    return names;
}

} // namespace

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

int RunViewer(int argc, char** argv, const CommandLine& line)
{
    const std::optional<std::string> address =
        line.newInstance ? std::nullopt : CInstanceChannel::Address(std::cerr);
    const auto handed = address ? NamesToHandOver(line.files) : std::nullopt;

    if (!HasDisplay()) {
        // A Kelo running on a display may still take the files.
        if (handed && CInstanceChannel::HandOver(*address, *handed))
            return 0;
        std::cerr << "kelo: no display found (DISPLAY is not set); "
                     "'kelo --dump FILE' prints a file as text without one\n";
        return 1;
    }

    QApplication application(argc, argv);
    NameApplication();
    if (handed && CInstanceChannel::HandOver(*address, *handed))
        return 0;

    CKeloApp app;
    // Listening starts before the window shows, so that a start that sees the
    // window always finds someone to hand its files to.
    CInstanceChannel channel;
    if (address)
        channel.Listen(*address, [&app](const std::vector<std::string>& files) {
            for (const std::string& file : files)
                app.OpenDocumentPath(file);
            app.MainFrame().raise();
            app.MainFrame().activateWindow();
        });
    if (!app.InitInstance(line.files, line.dump.utf8))
        return 1;
    return QApplication::exec();
}

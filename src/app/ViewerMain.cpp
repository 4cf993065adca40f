#include "app/ViewerMain.h"

#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kelo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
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
    std::vector<std::string> files;
    for (const auto& file : line.files) {
        std::error_code ignored;
        files.push_back(std::filesystem::absolute(file, ignored).string());
    }
    const std::optional<std::string> address =
        line.newInstance ? std::nullopt : CInstanceChannel::Address(std::cerr);

    if (!HasDisplay()) {
        // A Kelo running on a display may still take the files.
        if (address && CInstanceChannel::HandOver(*address, files))
            return 0;
        std::cerr << "kelo: no display found (DISPLAY is not set); "
                     "'kelo --dump FILE' prints a file as text without one\n";
        return 1;
    }

    QApplication application(argc, argv);
    NameApplication();
    if (address && CInstanceChannel::HandOver(*address, files))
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

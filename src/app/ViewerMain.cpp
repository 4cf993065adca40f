#include "app/ViewerMain.h"

#include "app/DisplayProbe.h"
#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"

#include <QApplication>

#include <filesystem>
#include <iostream>

namespace {

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kelo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
}

} // namespace

int RunViewer(int argc, char** argv, const CommandLine& line)
{
    std::vector<std::string> files;
    for (const auto& file : line.files) {
        std::error_code ignored;
        files.push_back(std::filesystem::absolute(file, ignored).string());
    }

    CDisplayProbe probe;
    const DisplayChoice display = probe.ChooseForQt();
    if (!display.found) {
        // A Kelo running on a display may still take the files.
        if (!line.newInstance) {
            QCoreApplication core(argc, argv);
            NameApplication();
            if (CInstanceChannel::HandOver(files))
                return 0;
        }
        std::cerr << "kelo: no display found (" << display.reason
                  << "); 'kelo --dump FILE' prints a file as text without one\n";
        return 1;
    }

    QApplication application(argc, argv);
    probe.Release();
    NameApplication();
    if (!line.newInstance && CInstanceChannel::HandOver(files))
        return 0;

    CKeloApp app;
    // Listening starts before the window shows, so that a start that sees the
    // window always finds someone to hand its files to.
    CInstanceChannel channel;
    if (!line.newInstance)
        channel.Listen([&app](const std::vector<std::string>& handed) { app.OpenHandedFiles(handed); });
    if (!app.InitInstance(line.files, line.dump.utf8))
        return 1;
    return QApplication::exec();
}

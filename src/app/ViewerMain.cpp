#include "app/ViewerMain.h"

#include "app/DisplayProbe.h"
#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "app/PortablePath.h"

#include <QApplication>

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

int RunViewer(int argc, char** argv, const CommandLine& line)
{
    const std::optional<std::string> address = line.newInstance ? std::nullopt : CInstanceChannel::Address(std::cerr);
    const auto handed = address ? NamesToHandOver(line.files) : std::nullopt;
    // Standard input means something only to this process, which shows it
    // itself: only the files may go to the running Kelo. What it took is not
    // opened here again.
    std::vector<std::string> own = line.files;
    const auto handOver = [&] {
        if (!handed || (line.standardInput && handed->empty()) || !CInstanceChannel::HandOver(*address, *handed))
            return false;
        own.clear();
        return true;
    };

    CDisplayProbe probe;
    const DisplayChoice display = probe.ChooseForQt();
    if (!display.found) {
        // A Kelo running on a display may still take the files.
        if (handOver() && !line.standardInput)
            return 0;
        std::cerr << "kelo: no display found (" << display.reason << "); "
                  << (line.standardInput ? "'kelo --dump -' prints standard input" : "'kelo --dump FILE' prints a file")
                  << " as text without one\n";
        return 1;
    }

    QApplication application(argc, argv);
    probe.Release();
    NameApplication();
    if (handOver() && !line.standardInput)
        return 0;

    CKeloApp app;
    // Listening starts before the window shows, so that a start that sees the
    // window always finds someone to hand its files to.
    CInstanceChannel channel;
    if (address)
        channel.Listen(*address, [&app](const std::vector<std::string>& files) { app.OpenHandedFiles(files); });
    if (!app.InitInstance(own, line.dump.utf8, line.standardInput))
        return 1;
    return QApplication::exec();
}

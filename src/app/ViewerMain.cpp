#include "app/ViewerMain.h"

#include "app/InstanceChannel.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"

#include <QApplication>
#include <QFileInfo>

int RunViewer(int argc, char** argv, const CommandLine& line)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelo"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));

    QStringList files;
    for (const auto& file : line.files)
        files.append(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
    if (!line.newInstance && CInstanceChannel::HandOver(files))
        return 0;

    CKeloApp app;
    // Listening starts before the window shows, so that a start that sees the
    // window always finds someone to hand its files to.
    CInstanceChannel channel;
    if (!line.newInstance)
        channel.Listen([&app](const QStringList& handed) {
            for (const QString& file : handed)
                app.OpenDocumentFile(file);
            app.MainFrame().raise();
            app.MainFrame().activateWindow();
        });
    if (!app.InitInstance(line.files))
        return 1;
    return QApplication::exec();
}

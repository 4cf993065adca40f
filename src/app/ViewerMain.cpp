#include "app/ViewerMain.h"

#include "doc/KeloDoc.h"
#include "platform/UserFeedback.h"
#include "view/KeloView.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <vector>

namespace {

class MessageBoxFeedback final : public CUserFeedback {
public:
    void ReportLoadFailure(const std::string& path, const std::string& cause) override
    {
        QMessageBox::warning(nullptr, QStringLiteral("Kelo"),
                             QStringLiteral("Cannot open %1.\n\n%2").arg(QString::fromStdString(path),
                                                                           QString::fromStdString(cause)));
    }
    void BeginWaitCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWaitCursor() override { QApplication::restoreOverrideCursor(); }
};

} // namespace

int RunViewer(int argc, char** argv, const CommandLine& line)
{
    QApplication app(argc, argv);
    MessageBoxFeedback feedback;
    ViewDefaults defaults;
    std::vector<std::unique_ptr<CKeloDoc>> docs;
    std::vector<std::unique_ptr<CKeloView>> views;
    for (const auto& file : line.files) {
        auto doc = std::make_unique<CKeloDoc>(feedback);
        if (!doc->OnOpenDocument(file))
            continue;
        auto view = std::make_unique<CKeloView>(*doc, defaults);
        view->setWindowTitle(QString::fromStdString(file) + QStringLiteral(" - Kelo"));
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->show();
        docs.push_back(std::move(doc));
        views.push_back(std::move(view));
    }
    if (views.empty())
        return 1;
    return app.exec();
}

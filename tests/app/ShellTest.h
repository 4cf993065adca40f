#pragma once

// The fixture of the shell's tests: a whole Kelo without a file open, with
// no recent files, reporting to a recording feedback.
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "platform/qt/CommandRouter.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QSettings>

#include <memory>
#include <string>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with no recent files.
        QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Kelo"));
        settings.clear();
        settings.sync();
        app = std::make_unique<CKeloApp>();
        app->SetFeedback(&feedback);
        ASSERT_TRUE(app->InitInstance({}));
    }
    void TearDown() override { app.reset(); }

    QAction* Action(int id) { return app->Router().Action(id); }
    CCommandUI State(int id) { return app->Router().Query(id); }
    std::string File(const std::string& name, const std::string& bytes = "some text\n")
    {
        return dir.Write(name, bytes);
    }
    CKeloDoc* Open(const std::string& path) { return app->OpenDocumentFile(QString::fromStdString(path)); }
    int Windows() { return static_cast<int>(app->MainFrame().MdiArea().subWindowList().size()); }

    TempDir dir;
    CRecordingFeedback feedback;
    std::unique_ptr<CKeloApp> app;
};

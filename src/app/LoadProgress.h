#pragma once

#include "platform/UserFeedback.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QMainWindow;

// The feedback of the documents the application opens. Failures and the
// wait cursor go on to the feedback set (the message boxes, or a test's).
// Once a read has taken a quarter of a second, the main window's status bar
// shows how much of the file is read and Escape gives the read up. Meanwhile
// the windows paint, but other input is dropped and the files that another
// start hands over wait: the application is in the middle of a load.
class CLoadProgress final : public QObject, public CUserFeedback {
public:
    // The window whose status bar shows the progress, asked for when it shows.
    using Window = std::function<QMainWindow*()>;

    CLoadProgress(Window window, CUserFeedback& feedback);
    CLoadProgress(const CLoadProgress&) = delete;
    CLoadProgress& operator=(const CLoadProgress&) = delete;

    void SetFeedback(CUserFeedback& feedback) { m_feedback = &feedback; }

    void ReportLoadFailure(const std::string& path, const std::string& cause) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool ContinueLoad(std::int64_t done, std::int64_t total) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void Tell(const QString& message);
    void End();

    Window m_window;
    CUserFeedback* m_feedback;
    QElapsedTimer m_elapsed;
    int m_nLoads = 0;
    bool m_bShown = false;
    bool m_bGivenUp = false;
};

#include "app/LoadProgress.h"

#include "res/Resources.h"
#include "view/BusyCursor.h"
#include "view/UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>

namespace {

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString ProgressText(std::int64_t done, std::int64_t total)
{
    const QLocale locale;
    if (total < 0)
        return Text(res::kReadingToEnd).arg(locale.toString(static_cast<qlonglong>(done)));
    return Text(res::kReading)
        .arg(locale.toString(static_cast<qlonglong>(done)), locale.toString(static_cast<qlonglong>(total)));
}

} // namespace

CLoadProgress::CLoadProgress(Window window, CUserFeedback& feedback)
    : m_window(std::move(window)), m_feedback(&feedback)
{
}

void CLoadProgress::ReportLoadFailure(const std::string& path, const std::string& cause)
{
    m_feedback->ReportLoadFailure(path, cause);
}

// The wait cursor spans the read: its begin starts the clock.
void CLoadProgress::BeginWaitCursor()
{
    m_feedback->BeginWaitCursor();
    if (m_nLoads++ == 0) {
        m_elapsed.start();
        m_bGivenUp = false;
    }
}

void CLoadProgress::EndWaitCursor()
{
    m_feedback->EndWaitCursor();
    if (--m_nLoads == 0)
        End();
}

bool CLoadProgress::ContinueLoad(std::int64_t done, std::int64_t total)
{
    if (!m_feedback->ContinueLoad(done, total))
        return false;
    if (!m_bShown && m_elapsed.elapsed() < CBusyCursor::kPatienceMs)
        return true;
    Show();
    Tell(ProgressText(done, total));
    // Sockets wait: a file handed over now would start a load inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return !m_bGivenUp;
}

void CLoadProgress::Show()
{
    if (m_bShown)
        return;
    m_bShown = true;
    QCoreApplication::instance()->installEventFilter(this);
    // A start with files on its command line reads them before its window
    // shows: the progress needs the window, and Escape a window to go to.
    if (QMainWindow* window = m_window(); window && !window->isVisible())
        window->show();
}

void CLoadProgress::Tell(const QString& message)
{
    if (QMainWindow* window = m_window())
        window->statusBar()->showMessage(message);
}

void CLoadProgress::End()
{
    if (!m_bShown)
        return;
    m_bShown = false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The message pane goes back to its idle text.
    Tell(QString());
}

bool CLoadProgress::eventFilter(QObject* watched, QEvent* event)
{
    // A window the user closes now would take the document being read with it.
    if (event->type() == QEvent::Close && event->spontaneous())
        return true;
    if (!IsUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_bGivenUp = true;
    return true;
}

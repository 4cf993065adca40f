#include "view/BusyCursor.h"

#include <QApplication>

CBusyCursor::CBusyCursor()
{
    m_timer.start();
}

CBusyCursor::~CBusyCursor()
{
    if (m_shown)
        QApplication::restoreOverrideCursor();
}

void CBusyCursor::Poll()
{
    if (!m_shown && m_timer.elapsed() >= kPatienceMs)
        Show();
}

void CBusyCursor::Show()
{
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window system learns of the cursor only when events are handled;
    // input waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

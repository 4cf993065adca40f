#include "view/LongStep.h"

#include "engine/FileDisplay.h"
#include "res/Resources.h"
#include "view/UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QThread>
#include <QWidget>

namespace {

// What gives a step up; caught by Run alone.
struct StepGivenUp {};

constexpr unsigned long kAwaitSliceMs = 15;

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CLongStep::CLongStep(CFileDisplay& display, QWidget& view, std::function<int()> linesCounted)
    : m_display(display), m_view(view), m_linesCounted(std::move(linesCounted))
{
    m_display.SetAwaitLines([this](const std::function<bool()>& ready) { AwaitLines(ready); });
    // Events handled while the step waits must not reach the display it is
    // in the middle of changing: the view is not painted until it is done.
    qApp->installEventFilter(this);
}

CLongStep::~CLongStep()
{
    m_display.SetAwaitLines({});
    qApp->removeEventFilter(this);
    if (m_bTold)
        Tell(QString());
}

bool CLongStep::Run(const std::function<void()>& step)
{
    const DisplayPosition before = m_display.m_pos;
    try {
        step();
        // The rows of the new top are laid out here, where a wait for the
        // line count can show and be given up, rather than in the paint.
        m_display.RebuildLayout();
        return true;
    } catch (const StepGivenUp&) {
        m_display.RestoreTop(before);
        return false;
    }
}

void CLongStep::Poll(std::string_view what, int percent)
{
    m_busy.Poll();
    if (!m_busy.Shown())
        return;
    Tell(Text(what).arg(percent));
    QCoreApplication::processEvents();
    if (m_bGivenUp)
        throw StepGivenUp{};
}

void CLongStep::AwaitLines(const std::function<bool()>& ready)
{
    while (!ready()) {
        Poll(res::kAwaitingLines, m_linesCounted());
        QThread::msleep(kAwaitSliceMs);
    }
}

void CLongStep::Tell(const QString& message)
{
    m_bTold = !message.isEmpty();
    QStatusTipEvent tip(message);
    QCoreApplication::sendEvent(&m_view, &tip);
}

bool CLongStep::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && (widget == &m_view || m_view.isAncestorOf(widget));
    }
    if (!IsUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_bGivenUp = true;
    return true;
}

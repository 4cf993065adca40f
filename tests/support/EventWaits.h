#pragma once

#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Waits of the Qt tests: each lets events run until what it waits for has
// happened, never for a fixed time. The patience is only how long a wait
// gives up after, long enough for a sanitizer build on a loaded machine; a
// wait that is answered ends at once.
inline constexpr int kPatienceMs = 30000;

// Lets events run until the condition holds; whether it came to hold.
template <class Condition>
[[nodiscard]] bool AwaitCondition(Condition holds, int patienceMs = kPatienceMs)
{
    return QTest::qWaitFor(holds, patienceMs);
}

// Lets events run until every zero timer armed before this call has run:
// they run in the order they were armed, so this one's marker runs last.
[[nodiscard]] inline bool AwaitQueuedWork()
{
    QObject marker;
    bool reached = false;
    QTimer::singleShot(0, &marker, [&reached] { reached = true; });
    return AwaitCondition([&reached] { return reached; });
}

// Counts the paints a widget gets from the moment the watch is made: made
// before events run, it sees the widget's first paint.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }

    // Lets events run until the widget has been painted since the watch was
    // made or since the last wait.
    [[nodiscard]] bool AwaitPaint()
    {
        const bool painted = AwaitCondition([this] { return m_paints > m_seen; });
        m_seen = m_paints;
        return painted;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    int m_paints = 0;
    int m_seen = 0;
};

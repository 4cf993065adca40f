/*
 * Queues load failures in m_pending and shows them from the event loop: a report starts a zero
 * timer, whose ShowPending drains the queue through ShowBox. Two flags and the depth of nested
 * waits decide whether a timer is started or a box may open. BeginWaitCursor and EndWaitCursor
 * must be paired, since a depth left above zero holds the boxes back.
 */
#include "app/MessageBoxFeedback.h"

#include "platform/qt/DisplayPath.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <utility>

CMessageBoxFeedback::CMessageBoxFeedback(Owner owner) : m_owner(std::move(owner))
{
}

void CMessageBoxFeedback::ReportLoadFailure(const std::string& path, const std::string& cause)
{
    Failure failure{DisplayPath(path), QString::fromStdString(cause)};
    // Also on standard error, for whoever started Kelo from a terminal.
    std::fprintf(stderr, "kelo: Cannot open %s: %s\n", failure.name.toLocal8Bit().constData(),
                 failure.cause.toLocal8Bit().constData());
    m_pending.push_back(std::move(failure));
    if (m_bScheduled || m_bShowing)
        return;
    m_bScheduled = true;
    QTimer::singleShot(0, this, [this] { ShowPending(); });
}

void CMessageBoxFeedback::ShowPending()
{
    // Cleared before the early return, so that EndWaitCursor can start a new timer for what this
    // call leaves queued.
    m_bScheduled = false;
    // A long read lets events run: its end shows what came meanwhile.
    if (m_bShowing || m_nWaiting > 0)
        return;
    m_bShowing = true;
    // The queue is emptied before the box runs events, so a report arriving meanwhile never
    // changes the list being shown.
    while (!m_pending.empty())
        ShowBox(std::exchange(m_pending, {}));
    m_bShowing = false;
}

void CMessageBoxFeedback::ShowBox(const std::vector<Failure>& failures)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelo"), QString(), QMessageBox::Ok, m_owner());
    // A name is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (failures.size() == 1) {
        // Both values go in with one call, so a "%2" inside a file name stays text.
        box.setText(QStringLiteral("Cannot open %1\n\n%2").arg(failures[0].name, failures[0].cause));
    } else {
        QStringList lines;
        for (const Failure& failure : failures)
            lines.push_back(QStringLiteral("%1: %2").arg(failure.name, failure.cause));
        // With 12 failures, 10 are listed, "and 2 more." follows, and the details hold all 12.
        const auto listed = std::min<qsizetype>(lines.size(), kListed);
        QString text = QStringLiteral("Cannot open %1 files:\n\n").arg(lines.size()) + lines.mid(0, listed).join('\n');
        if (lines.size() > listed) {
            text += QStringLiteral("\n\nand %1 more.").arg(lines.size() - listed);
            box.setDetailedText(lines.join('\n'));
        }
        box.setText(text);
    }
    // The pointer is a normal one while the user reads the message.
    if (m_nWaiting > 0)
        QApplication::restoreOverrideCursor();
    box.exec();
    if (m_nWaiting > 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMessageBoxFeedback::BeginWaitCursor()
{
    ++m_nWaiting;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMessageBoxFeedback::EndWaitCursor()
{
    --m_nWaiting;
    QApplication::restoreOverrideCursor();
    // Only the outermost end gets here with a depth of 0.
    if (m_nWaiting == 0 && !m_pending.empty() && !m_bScheduled && !m_bShowing) {
        m_bScheduled = true;
        QTimer::singleShot(0, this, [this] { ShowPending(); });
    }
}

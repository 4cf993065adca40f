#pragma once

#include "platform/UserFeedback.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

// Tells the user about files that could not be loaded, in a warning box that
// opens only once the operation that failed has returned: a box runs events
// of its own, and nothing may paint, refresh or take handed-over files in the
// middle of a load. Failures that come while a box is up wait for it to close
// and then come together in one box, so that boxes never stack however many
// arrive. Each failure is also written to standard error at once.
class CMessageBoxFeedback final : public QObject, public CUserFeedback {
    Q_OBJECT
public:
    // The window the boxes belong to, asked for when one opens.
    using Owner = std::function<QWidget*()>;
    // A box names this many failures; the rest are in its details.
    static constexpr int kListed = 10;

    explicit CMessageBoxFeedback(Owner owner);

    void ReportLoadFailure(const std::string& path, const std::string& cause) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // Shows the failures waiting now, one box after another until none is
    // left; does nothing while a box is up, as that box's loop goes on to
    // them, nor while a file is read, whose end shows them.
    void ShowPending();

private:
    struct Failure {
        QString name;
        QString cause;
    };
    void ShowBox(const std::vector<Failure>& failures);

    Owner m_owner;
    std::vector<Failure> m_pending;
    bool m_bScheduled = false;
    bool m_bShowing = false;
    int m_nWaiting = 0;
};

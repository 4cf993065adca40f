#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

// Says when a file on disk may have changed: at once through the system's
// notifications where its file system gives them, and by a slow poll where it
// gives none (network file systems). A burst of notifications, as a fast
// writer makes, comes as one call a few milliseconds later; the folder is
// watched too, so that a new file under the name is seen at once.
class CFileWatch final : public QObject {
public:
    static constexpr int kSettleMs = 15;
    static constexpr int kPollMs = 1000;

    CFileWatch(const std::string& path, std::function<void()> changed);
    CFileWatch(const CFileWatch&) = delete;
    CFileWatch& operator=(const CFileWatch&) = delete;
    ~CFileWatch() override;

    // A notification or the poll: the call comes once the burst has settled.
    void MayHaveChanged();

    // Calls again soon: a change seen while it could not be taken is looked at later.
    void LookAgainSoon();
    // Watches the file the name names now, after the file was read again.
    void Renew();

private:
    QString m_path;
    std::function<void()> m_changed;
    QTimer m_settle;
    QTimer m_poll;
};

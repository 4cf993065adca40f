#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>

// Says when a stream (standard input) has more to read: the call comes a few
// milliseconds after the data, so that a fast writer's bytes are taken in a
// few large reads rather than in one read per write. It stops once told
// that the stream ended.
class CStreamWatch final : public QObject {
public:
    static constexpr int kSettleMs = 15;

    CStreamWatch(int fd, std::function<void()> ready);

    // Listens again after a call, or stops for good when the stream ended.
    void Listen(bool ended);
    // Calls again soon: data seen while it could not be taken is read later.
    void LookAgainSoon();

private:
    QSocketNotifier m_notifier;
    std::function<void()> m_ready;
    QTimer m_settle;
};

#include "view/StreamWatch.h"

#include <utility>

CStreamWatch::CStreamWatch(int fd, std::function<void()> ready)
    : m_notifier(fd, QSocketNotifier::Read), m_ready(std::move(ready))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { m_ready(); });
    // The notifier says so for as long as data waits: it rests until the
    // data was taken.
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
        m_notifier.setEnabled(false);
        m_settle.start();
    });
}

void CStreamWatch::Listen(bool ended)
{
    m_notifier.setEnabled(!ended);
}

void CStreamWatch::LookAgainSoon()
{
    m_notifier.setEnabled(false);
    m_settle.start();
}

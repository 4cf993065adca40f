#include "view/FileWatch.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

CFileWatch::CFileWatch(const std::string& path, std::function<void()> changed)
    : m_path(QFile::decodeName(QByteArray::fromStdString(path))), m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        Rewatch();
        m_changed();
    });
    const auto soon = [this] {
        if (!m_settle.isActive())
            m_settle.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, soon);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, soon);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, soon);
    m_poll.start();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!folder.isEmpty())
        m_watcher.addPath(folder);
    Rewatch();
}

void CFileWatch::LookAgainSoon()
{
    m_settle.start();
}

void CFileWatch::Renew()
{
    m_watcher.removePath(m_path);
    Rewatch();
}

void CFileWatch::Rewatch()
{
    // A watch ends when its file is renamed or deleted; the name may now
    // name another file.
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

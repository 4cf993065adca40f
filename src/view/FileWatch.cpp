#include "view/FileWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// One watcher for the whole program: each holds a descriptor of the system's
// notifications, of which a user may have few, whatever the windows open.
class SharedWatcher final : public QObject {
public:
    // Made with the application and gone with it, as its notifiers must be.
    static SharedWatcher* Instance()
    {
        static QPointer<SharedWatcher> shared;
        if (!shared && QCoreApplication::instance())
            shared = new SharedWatcher(QCoreApplication::instance());
        return shared;
    }

    void Add(const QString& path, const QString& folder, CFileWatch* watch)
    {
        m_watches.emplace(path, watch);
        m_watches.emplace(folder, watch);
        m_watcher.addPath(folder);
        Rewatch(path);
    }

    void Remove(CFileWatch* watch)
    {
        for (auto it = m_watches.begin(); it != m_watches.end();) {
            if (it->second != watch) {
                ++it;
                continue;
            }
            const QString path = it->first;
            it = m_watches.erase(it);
            if (m_watches.count(path) == 0)
                m_watcher.removePath(path);
        }
    }

    // A watch ends when its file is renamed or deleted, and follows the file
    // (not the name) while it is open: the name may now name another file.
    void Rewatch(const QString& path, bool renew = false)
    {
        if (renew)
            m_watcher.removePath(path);
        if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
            m_watcher.addPath(path);
    }

private:
    explicit SharedWatcher(QObject* parent) : QObject(parent)
    {
        connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SharedWatcher::Tell);
        connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SharedWatcher::Tell);
    }

    void Tell(const QString& path)
    {
        const auto [first, last] = m_watches.equal_range(path);
        std::vector<CFileWatch*> told;
        for (auto it = first; it != last; ++it)
            told.push_back(it->second);
        for (CFileWatch* watch : told)
            watch->MayHaveChanged();
    }

    QFileSystemWatcher m_watcher;
    std::multimap<QString, CFileWatch*> m_watches; // by file and by folder
};

} // namespace

CFileWatch::CFileWatch(const std::string& path, std::function<void()> changed)
    : m_path(QFile::decodeName(QByteArray::fromStdString(path))), m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (SharedWatcher* shared = SharedWatcher::Instance())
            shared->Rewatch(m_path);
        m_changed();
    });
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CFileWatch::MayHaveChanged);
    m_poll.start();
    if (SharedWatcher* shared = SharedWatcher::Instance())
        shared->Add(m_path, QFileInfo(m_path).absolutePath(), this);
}

CFileWatch::~CFileWatch()
{
    if (SharedWatcher* shared = SharedWatcher::Instance())
        shared->Remove(this);
}

void CFileWatch::MayHaveChanged()
{
    if (!m_settle.isActive())
        m_settle.start();
}

void CFileWatch::LookAgainSoon()
{
    m_settle.start();
}

void CFileWatch::Renew()
{
    if (SharedWatcher* shared = SharedWatcher::Instance())
        shared->Rewatch(m_path, true);
}

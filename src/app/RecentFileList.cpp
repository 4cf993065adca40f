#include "app/RecentFileList.h"

#include "res/Resources.h"

#include <QSettings>

namespace {
constexpr auto kGroup = "Recent File List";

QString Organisation()
{
    return QString::fromUtf8(res::kSettingsOrganisation.data(), static_cast<int>(res::kSettingsOrganisation.size()));
}

QString Application()
{
    return QString::fromUtf8(res::kSettingsApplication.data(), static_cast<int>(res::kSettingsApplication.size()));
}
} // namespace

CRecentFileList::CRecentFileList(int size) : m_size(size) {}

void CRecentFileList::Load()
{
    QSettings settings(Organisation(), Application());
    settings.beginGroup(QLatin1String(kGroup));
    m_entries.clear();
    for (int i = 1; i <= m_size; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_entries.append(path);
    }
}

void CRecentFileList::Save() const
{
    QSettings settings(Organisation(), Application());
    settings.remove(QLatin1String(kGroup));
    settings.beginGroup(QLatin1String(kGroup));
    for (int i = 0; i < m_entries.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), m_entries[i]);
}

void CRecentFileList::Add(const QString& path)
{
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > m_size)
        m_entries.removeLast();
}

void CRecentFileList::Remove(const QString& path)
{
    m_entries.removeAll(path);
}

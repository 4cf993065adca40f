#include "app/RecentFileList.h"

#include "res/Resources.h"

#include <QSettings>

#include <algorithm>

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
        const QByteArray path = settings.value(QStringLiteral("File%1").arg(i)).toByteArray();
        if (!path.isEmpty())
            m_entries.push_back(path.toStdString());
    }
}

void CRecentFileList::Save() const
{
    QSettings settings(Organisation(), Application());
    settings.remove(QLatin1String(kGroup));
    settings.beginGroup(QLatin1String(kGroup));
    for (size_t i = 0; i < m_entries.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), QByteArray::fromStdString(m_entries[i]));
}

void CRecentFileList::Add(const std::string& path)
{
    Remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<size_t>(m_size))
        m_entries.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(const std::string& path)
{
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
}

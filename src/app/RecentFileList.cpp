/*
 * Keeps an ordered list of byte strings in memory and mirrors it to numbered keys of one settings
 * group. Add and Remove touch memory only; Load fills the list, and Save compares it with the copy
 * last known to be stored before it writes.
 */
#include "app/RecentFileList.h"

#include <QSettings>

#include <algorithm>

CRecentFileList::CRecentFileList(int size, CSettingsFile file, const char* group)
    : m_size(size), m_file(std::move(file)), m_group(group)
{
}

void CRecentFileList::Load()
{
    m_entries.clear();
    m_stored.clear();
    const auto settings = m_file.ForReading();
    if (!settings)
        return;
    settings->beginGroup(QLatin1String(m_group));
    // Empty or missing numbers are skipped, so File1 and File3 alone load as two adjacent entries.
    for (int i = 1; i <= m_size; ++i) {
        const QByteArray path = settings->value(QStringLiteral("File%1").arg(i)).toByteArray();
        if (!path.isEmpty())
            m_entries.push_back(path.toStdString());
    }
    m_stored = m_entries;
}

void CRecentFileList::Save()
{
    if (m_entries == m_stored)
        return;
    const auto settings = m_file.ForWriting();
    if (!settings)
        return;
    // Without this, a list cut from five entries to three would leave File4 and File5 behind.
    settings->remove(QLatin1String(m_group));
    settings->beginGroup(QLatin1String(m_group));
    for (size_t i = 0; i < m_entries.size(); ++i)
        settings->setValue(QStringLiteral("File%1").arg(i + 1), QByteArray::fromStdString(m_entries[i]));
    settings->endGroup();
    // After a failed commit the lists still differ, so the next Save tries again.
    if (m_file.Commit(*settings))
        m_stored = m_entries;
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

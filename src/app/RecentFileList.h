#pragma once

#include <QString>
#include <QStringList>

// The files opened last, newest first, kept between runs in the settings.
class CRecentFileList {
public:
    explicit CRecentFileList(int size);

    void Load();
    void Save() const;
    // Puts the path first, dropping an older entry for it and the oldest one
    // beyond the list's size.
    void Add(const QString& path);
    void Remove(const QString& path);
    [[nodiscard]] const QStringList& Entries() const { return m_entries; }

private:
    int m_size;
    QStringList m_entries;
};

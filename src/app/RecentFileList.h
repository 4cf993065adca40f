#pragma once

#include "app/SettingsFile.h"

#include <string>
#include <vector>

// The files opened last, newest first, kept between runs in the settings. A
// path is its bytes, whatever they are.
class CRecentFileList {
public:
    explicit CRecentFileList(int size, CSettingsFile file = CSettingsFile());

    void Load();
    // Writes the list to the settings when it differs from what they hold,
    // and only then.
    void Save();
    // Puts the path first, dropping an older entry for it and the oldest one
    // beyond the list's size.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    [[nodiscard]] const std::vector<std::string>& Entries() const { return m_entries; }

private:
    int m_size;
    CSettingsFile m_file;
    std::vector<std::string> m_entries;
    std::vector<std::string> m_stored; // what the settings hold, as far as this run knows
};

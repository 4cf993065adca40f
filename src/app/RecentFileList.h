#pragma once

#include "app/SettingsFile.h"

#include <string>
#include <vector>

// The files opened last, newest first, kept between runs in the settings. A
// path is its bytes, whatever they are. The patterns searched for last are
// kept the same way, in a group of their own.
class CRecentFileList {
public:
    static constexpr const char* kFileGroup = "Recent File List";
    static constexpr const char* kPatternGroup = "Find History";

    explicit CRecentFileList(int size, CSettingsFile file = CSettingsFile(), const char* group = kFileGroup);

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
    const char* m_group;
    std::vector<std::string> m_entries;
    std::vector<std::string> m_stored; // what the settings hold, as far as this run knows
};

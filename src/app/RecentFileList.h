#pragma once

#include <string>
#include <vector>

// The files opened last, newest first, kept between runs in the settings. A
// path is its bytes, whatever they are.
class CRecentFileList {
public:
    explicit CRecentFileList(int size);

    void Load();
    void Save() const;
    // Puts the path first, dropping an older entry for it and the oldest one
    // beyond the list's size.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    [[nodiscard]] const std::vector<std::string>& Entries() const { return m_entries; }

private:
    int m_size;
    std::vector<std::string> m_entries;
};

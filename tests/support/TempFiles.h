#pragma once

#include <string>

// A fresh folder for a test's files, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Writes a file with the bytes and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    [[nodiscard]] std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Reads a whole file into a string.
std::string ReadFileBytes(const std::string& path);

// A Unix socket bound at the path, open until the object goes; -1 when it
// could not be made.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path);
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    ~BoundSocket();
    [[nodiscard]] bool Bound() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

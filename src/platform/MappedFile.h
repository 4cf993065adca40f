#pragma once

#include <cstddef>

// A file's first bytes mapped read-only and shared: they are the file's own
// pages, so a change another program makes in place shows at the next read.
// The range is guarded against the file being cut shorter (CBusErrorGuard):
// what was cut off then reads as zeros, and CutShort says so.
class CMappedFile {
public:
    CMappedFile() = default;
    // Maps the first `length` bytes (at least 1) of the open file; an empty
    // object when the system gives no mapping or no guard is left for one.
    [[nodiscard]] static CMappedFile Map(int fd, size_t length);

    CMappedFile(CMappedFile&& other) noexcept;
    CMappedFile& operator=(CMappedFile&& other) noexcept;
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    ~CMappedFile();

    // The first byte, or null for an empty object.
    [[nodiscard]] const unsigned char* Data() const { return m_pBytes; }
    // The bytes mapped, 0 for an empty object.
    [[nodiscard]] size_t Length() const { return m_nLength; }
    // The whole pages of the mapping.
    [[nodiscard]] size_t MappedSize() const { return m_nMapped; }
    // Makes the pages holding [from, to) present in the mapping without
    // faulting on each: false when the system cannot (a kernel before 5.14,
    // or the file cut shorter, where the guard's zeros are still to come).
    bool Populate(size_t from, size_t to) const;
    // Gives back the whole pages inside [from, to) that a pass has read: the
    // process stops holding them, and a later read takes them from the
    // system's cache again.
    void GiveBack(size_t from, size_t to) const;
    // Whether the file was found cut shorter and zeros were put in its place.
    [[nodiscard]] bool CutShort() const;
    explicit operator bool() const { return m_pBytes != nullptr; }

private:
    CMappedFile(const unsigned char* bytes, size_t length, size_t mapped, int slot)
        : m_pBytes(bytes), m_nLength(length), m_nMapped(mapped), m_nSlot(slot)
    {
    }
    void Release();

    const unsigned char* m_pBytes = nullptr;
    size_t m_nLength = 0;
    size_t m_nMapped = 0;
    int m_nSlot = -1;
};

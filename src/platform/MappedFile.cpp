/*
 * Maps the front of a file read-only and ties the mapping's lifetime to a slot in CBusErrorGuard.
 * Map yields an object only when both mapping and slot were obtained, and a non-null m_pBytes
 * marks that state for the other methods. Moves hand both over, and Release gives both up.
 */
#include "platform/MappedFile.h"

#include "platform/BusErrorGuard.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

#include <unistd.h>

CMappedFile CMappedFile::Map(int fd, size_t length)
{
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // The upper bound keeps the rounding below from wrapping past SIZE_MAX.
    if (length == 0 || length > SIZE_MAX - page)
        return {};
    // With 4096-byte pages, a length of 5000 maps 8192 bytes.
    const size_t mapped = (length + page - 1) / page * page;
    void* bytes = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd, 0);
    if (bytes == MAP_FAILED)
        return {};
    const int slot = CBusErrorGuard::Register(bytes, mapped);
    if (slot < 0) {
        // Unguarded, a file cut shorter would end the process.
        ::munmap(bytes, mapped);
        return {};
    }
    return CMappedFile(static_cast<const unsigned char*>(bytes), length, mapped, slot);
}

// The source is left with a null pointer, so its destructor releases nothing.
CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr)),
      m_nLength(std::exchange(other.m_nLength, 0)),
      m_nMapped(std::exchange(other.m_nMapped, 0)),
      m_nSlot(std::exchange(other.m_nSlot, -1))
{
}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept
{
    if (this != &other) {
        // The old mapping and slot must go before their only record is overwritten.
        Release();
        m_pBytes = std::exchange(other.m_pBytes, nullptr);
        m_nLength = std::exchange(other.m_nLength, 0);
        m_nMapped = std::exchange(other.m_nMapped, 0);
        m_nSlot = std::exchange(other.m_nSlot, -1);
    }
    return *this;
}

CMappedFile::~CMappedFile()
{
    Release();
}

bool CMappedFile::CutShort() const
{
    // An empty object holds slot -1, which never reaches the guard.
    return m_pBytes && CBusErrorGuard::CutShort(m_nSlot);
}

void CMappedFile::Release()
{
    if (!m_pBytes)
        return;
    // Unguarded first: once unmapped, the addresses may be given to another
    // mapping that is none of the guard's business.
    CBusErrorGuard::Unregister(m_nSlot);
    ::munmap(const_cast<unsigned char*>(m_pBytes), m_nMapped);
    m_pBytes = nullptr;
    m_nLength = m_nMapped = 0;
    m_nSlot = -1;
}

bool CMappedFile::Populate(size_t from, size_t to) const
{
#ifdef MADV_POPULATE_READ
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded down, since madvise needs a page-aligned start.
    const size_t first = from / page * page;
    const size_t end = std::min(to, m_nLength);
    return m_pBytes && first < end &&
           ::madvise(const_cast<unsigned char*>(m_pBytes) + first, end - first, MADV_POPULATE_READ) == 0;
#else
    return false;
#endif
}

void CMappedFile::GiveBack(size_t from, size_t to) const
{
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded inwards, so pages only partly in the range stay: with 4096-byte pages, [5000, 13000)
    // drops just [8192, 12288).
    const size_t first = (from + page - 1) / page * page;
    const size_t end = std::min(to, m_nLength) / page * page;
    if (m_pBytes && first < end)
        ::madvise(const_cast<unsigned char*>(m_pBytes) + first, end - first, MADV_DONTNEED);
}

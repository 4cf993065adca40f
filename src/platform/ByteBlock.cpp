/*
 * A block is one anonymous mapping of whole pages, and its rounded size is kept because mremap and
 * munmap need it. Allocate creates the mapping, and Grow extends it, possibly at another address.
 * Moving a block empties its source, so that one owner unmaps the pages.
 */
#include "platform/ByteBlock.h"

#include <cstdint>
#include <utility>

#include <sys/mman.h>

#include <unistd.h>

CByteBlock CByteBlock::Allocate(size_t size)
{
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Keeps the rounding below from wrapping past SIZE_MAX.
    if (size > SIZE_MAX - page)
        return {};
    // With pages of 4096 bytes, 4097 becomes 8192; mmap refuses a length of 0, so that becomes one
    // page.
    const size_t rounded = size == 0 ? page : (size + page - 1) / page * page;
    void* bytes = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED)
        return {};
    // Only a hint: without transparent huge pages the block is just as good.
    if (rounded >= kHugePageSize)
        ::madvise(bytes, rounded, MADV_HUGEPAGE);
    return CByteBlock(static_cast<unsigned char*>(bytes), rounded);
}

bool CByteBlock::Grow(size_t size)
{
    if (size <= m_nSize)
        return true;
    // mremap needs a mapping to start from.
    if (!m_pBytes) {
        *this = Allocate(size);
        return m_pBytes != nullptr;
    }
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (size > SIZE_MAX - page)
        return false;
    const size_t rounded = (size + page - 1) / page * page;
    void* bytes = ::mremap(m_pBytes, m_nSize, rounded, MREMAP_MAYMOVE);
    // A failed mremap leaves the old mapping in place, and the members still describe it.
    if (bytes == MAP_FAILED)
        return false;
    if (rounded >= kHugePageSize)
        ::madvise(bytes, rounded, MADV_HUGEPAGE);
    m_pBytes = static_cast<unsigned char*>(bytes);
    m_nSize = rounded;
    return true;
}

CByteBlock::CByteBlock(CByteBlock&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr)), m_nSize(std::exchange(other.m_nSize, 0))
{
}

CByteBlock& CByteBlock::operator=(CByteBlock&& other) noexcept
{
    // On self-assignment, Release would unmap the very bytes to be kept.
    if (this != &other) {
        Release();
        m_pBytes = std::exchange(other.m_pBytes, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
    }
    return *this;
}

CByteBlock::~CByteBlock()
{
    Release();
}

void CByteBlock::Release()
{
    if (m_pBytes)
        ::munmap(m_pBytes, m_nSize);
    m_pBytes = nullptr;
    m_nSize = 0;
}

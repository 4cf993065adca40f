#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/mman.h>

#include <unistd.h>

// Data of any size that costs no memory: a private anonymous mapping whose
// pages all read as the one zero page until a few bytes are written, which
// takes one page each. Data past 4 GiB can be tested in any build this way.
class ZeroPages {
public:
    explicit ZeroPages(std::int64_t length)
        : m_size(static_cast<size_t>(std::max<std::int64_t>(length, 1))),
          m_pages(::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {
        // Huge pages read as the huge zero page: a pass over many GiB then
        // maps a page table entry every 2 MiB rather than every 4 KiB.
        if (m_pages != MAP_FAILED)
            ::madvise(m_pages, m_size, MADV_HUGEPAGE);
    }
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;
    ~ZeroPages()
    {
        if (m_pages != MAP_FAILED)
            ::munmap(m_pages, m_size);
    }
    [[nodiscard]] const unsigned char* Data() const
    {
        return m_pages == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(m_pages);
    }
    // Writes the bytes at the offset (inside the data); false when the pages
    // could not be made writable.
    bool Write(std::int64_t offset, const std::string& bytes)
    {
        const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
        const std::int64_t first = offset / page * page;
        const std::int64_t end = offset + static_cast<std::int64_t>(bytes.size());
        auto* base = static_cast<unsigned char*>(m_pages);
        const auto span = static_cast<size_t>(end - first);
        if (::mprotect(base + first, span, PROT_READ | PROT_WRITE) != 0)
            return false;
        std::memcpy(base + offset, bytes.data(), bytes.size());
        return ::mprotect(base + first, span, PROT_READ) == 0;
    }

private:
    size_t m_size;
    void* m_pages;
};

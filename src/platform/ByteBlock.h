#pragma once

#include <cstddef>

// A block of bytes in a mapping of its own: freeing it gives the memory back
// to the system at once, whatever the allocator would keep for later.
class CByteBlock {
public:
    // Blocks from this size on ask for huge pages, which fill several times
    // faster than small ones.
    static constexpr size_t kHugePageSize = size_t{2} << 20;

    CByteBlock() = default;
    // A zeroed block of at least the size (one page at least), or an empty
    // block when memory is exhausted.
    [[nodiscard]] static CByteBlock Allocate(size_t size);

    // Makes the block hold at least `size` bytes, keeping its bytes; the pages
    // move without being copied, but the block may start elsewhere. False,
    // with the block as it was, when memory is exhausted.
    [[nodiscard]] bool Grow(size_t size);

    CByteBlock(CByteBlock&& other) noexcept;
    CByteBlock& operator=(CByteBlock&& other) noexcept;
    CByteBlock(const CByteBlock&) = delete;
    CByteBlock& operator=(const CByteBlock&) = delete;
    ~CByteBlock();

    // The first byte, or null for an empty block.
    [[nodiscard]] unsigned char* get() const { return m_pBytes; }
    // The bytes that may be used, 0 for an empty block.
    [[nodiscard]] size_t Size() const { return m_nSize; }
    explicit operator bool() const { return m_pBytes != nullptr; }

private:
    CByteBlock(unsigned char* bytes, size_t size) : m_pBytes(bytes), m_nSize(size) {}
    void Release();

    unsigned char* m_pBytes = nullptr;
    size_t m_nSize = 0;
};

#include "engine/ReferenceStepping.h"

#include <algorithm>

namespace reference {

namespace {
constexpr unsigned char LF = 0x0A;

std::int32_t Clamp(std::int32_t v, std::int32_t length)
{
    return std::clamp<std::int32_t>(v, 0, std::max<std::int32_t>(length, 0));
}
} // namespace

std::int32_t CountNewlines(const unsigned char* data, std::int32_t length, std::int32_t a,
                           std::int32_t b)
{
    a = Clamp(a, length);
    b = Clamp(b, length);
    const std::int32_t lo = std::min(a, b);
    const std::int32_t hi = std::max(a, b);
    std::int32_t n = 0;
    for (std::int32_t i = lo; i < hi; ++i)
        n += data[i] == LF;
    return a <= b ? n : -n;
}

std::int32_t StepLines(const unsigned char* data, std::int32_t length, std::int32_t start,
                       std::int32_t n)
{
    start = Clamp(start, length);
    std::int32_t i = start;
    if (n > 0) {
        for (std::int32_t k = 0; k < n && i < length; ++k) {
            while (i < length && data[i] != LF)
                ++i;
            if (i < length)
                ++i;
        }
        return i - start;
    }
    for (std::int64_t k = 0; k < 1 - static_cast<std::int64_t>(n); ++k) {
        if (i <= 0)
            return 0 - start;
        --i;
        while (i > 0 && data[i] != LF)
            --i;
    }
    if (data[i] == LF)
        ++i;
    return i - start;
}

namespace {
// Forward by k rows of at most w bytes. A row stops before a line feed and
// then takes it, unless the row is already full: such a line feed starts the
// next row, which then holds only it.
std::int32_t ForwardRows(const unsigned char* data, std::int32_t length, std::int32_t w,
                         std::int32_t i, std::int64_t k)
{
    for (std::int64_t r = 0; r < k; ++r) {
        std::int32_t taken = 0;
        while (taken < w && i < length && data[i] != LF) {
            ++i;
            ++taken;
        }
        if (taken < w && i < length && data[i] == LF)
            ++i;
    }
    return i;
}
} // namespace

std::int32_t StepWrappedRows(const unsigned char* data, std::int32_t length, std::int32_t w,
                             std::int32_t start, std::int32_t n)
{
    w = std::max(w, 1);
    start = Clamp(start, length);
    std::int32_t i = start;
    if (n > 0)
        return ForwardRows(data, length, w, i, n) - start;

    std::int64_t s = 0;
    while (s > static_cast<std::int64_t>(n) - 1) {
        if (i <= 0)
            return 0 - start;
        std::int32_t c = 0;
        --i;
        while (i > 0 && data[i] != LF) {
            ++c;
            --i;
        }
        if (i == 0 && data[0] != LF)
            ++c;
        s -= c / w + 1;
    }
    if (data[i] == LF)
        ++i;
    if (s < 0)
        ++s;
    if (s >= n)
        return i - start;
    return ForwardRows(data, length, w, i, n - s) - start;
}

} // namespace reference

#pragma once

#include <cstdint>
#include <vector>

// Remembers where every 256th wrapped row of one long line starts, for one row
// width, so that counting or walking the rows of that line resumes close to
// where it is needed instead of at the line's start. It belongs to one block
// of data; whoever swaps the data makes a new memo.
class CWrappedRowMemo {
public:
    static constexpr std::int64_t kStride = 256;
    // Lines shorter than this are walked from their start every time.
    static constexpr std::int64_t kLongLine = 1 << 18;

    struct Checkpoint {
        std::int64_t row; // rows from the line's start
        std::int64_t offset;
    };

    // The last checkpoint of the line at or before the offset; the line's
    // start when nothing is known of it.
    [[nodiscard]] Checkpoint AtOrBefore(std::int64_t lineStart, std::int64_t w, std::int64_t offset);
    // The last checkpoint of the line at or before the row.
    [[nodiscard]] Checkpoint AtOrBeforeRow(std::int64_t lineStart, std::int64_t w, std::int64_t row);
    // Notes that the row, a multiple of kStride, starts at the offset; only the
    // checkpoint right after the last one known is kept.
    void Record(std::int64_t lineStart, std::int64_t w, std::int64_t row, std::int64_t offset);

private:
    void Select(std::int64_t lineStart, std::int64_t w);

    std::int64_t m_lineStart = -1;
    std::int64_t m_width = 0;
    std::vector<std::int64_t> m_offsets; // the start of row k * kStride at index k
};

#pragma once

#include "engine/Column.h"

// The bytes of a Raw or Hex row as characters, one cell per byte, striped by
// 256-byte block.
class CCharColumn final : public CColumn {
public:
    explicit CCharColumn(int width) : CColumn(width, 5, 2) {}

    [[nodiscard]] CharSpan HighlightSpan(const CDisplayRow& row, const HighlightRange& range) const override;
    [[nodiscard]] bool ShowsBytes() const override { return true; }
    [[nodiscard]] std::optional<std::int64_t> CharToByte(const CDisplayRow& row, int position) const override;
    void FormatHeader(std::int64_t offset, std::int64_t shift, unsigned char* buffer) const override;
    void FormatRow(CDisplayRow& row, const unsigned char* data, std::int64_t shift, unsigned char* buffer) override;
    [[nodiscard]] int ColourIndex(const CDisplayRow& row, int piece) const override;
    [[nodiscard]] int FirstPieceLength(const CDisplayRow& row) const override;
};

// The ruler text of an 8-byte group starting at file offset g (a multiple of 8),
// cellsPerByte cells per byte; written into out, which must hold 8 * cellsPerByte
// characters.
void FormatByteRulerGroup(std::int64_t g, int cellsPerByte, char* out);

// Writes a byte ruler for a column whose first byte is at `offset`.
void FormatByteRuler(std::int64_t offset, int width, int cellsPerByte, unsigned char* buffer);

// The block colour shared by the byte columns: piece 0 takes the first pair
// in even 256-byte blocks and the second in odd ones.
[[nodiscard]] int BlockColour(const CColumn& column, const CDisplayRow& row, int piece);

/*
 * Marks an overflowing row and leaves the buffer untouched for others.
 */
#include "engine/GutterColumn.h"

#include "engine/DisplayRow.h"

void CGutterColumn::FormatRow(CDisplayRow& row, const unsigned char*, std::int64_t, unsigned char* buffer)
{
    if (row.overflow)
        buffer[0] = '+';
}

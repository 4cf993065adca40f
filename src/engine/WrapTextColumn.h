#pragma once

#include "engine/TextColumn.h"

// The text column of Wrap mode: the same text, striped in light cyan.
class CWrapTextColumn final : public CTextColumn {
public:
    CWrapTextColumn(int width, int tabSize) : CTextColumn(width, tabSize, 8, 2) {}
};

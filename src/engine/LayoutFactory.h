#pragma once

#include "engine/BytesPerRow.h"
#include "engine/DisplayTypes.h"
#include "engine/LineLayout.h"

#include <memory>

// A new, unbuilt layout of the mode over the bytes; Raw and Hex rows hold
// bytesPerRow bytes (BytesPerRow::kFit: as many as fit the window).
[[nodiscard]] std::unique_ptr<CLineLayout> MakeLayout(DisplayMode mode, const unsigned char* data, std::int64_t length,
                                                      int bytesPerRow = BytesPerRow::kFit);

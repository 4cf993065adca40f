#pragma once

#include "engine/DisplayTypes.h"
#include "engine/LineLayout.h"

#include <memory>

// A new, unbuilt layout of the mode over the bytes.
[[nodiscard]] std::unique_ptr<CLineLayout> MakeLayout(DisplayMode mode, const unsigned char* data, std::int64_t length);

/*
 * Chooses the layout class for a display mode and hands its ownership to the caller.
 */
#include "engine/LayoutFactory.h"

#include "engine/HexLayout.h"
#include "engine/RawLayout.h"
#include "engine/TextLayout.h"
#include "engine/WrapLayout.h"

std::unique_ptr<CLineLayout> MakeLayout(DisplayMode mode, const unsigned char* data, std::int64_t length,
                                        int bytesPerRow)
{
    switch (mode) {
    case DisplayMode::Raw:
        return std::make_unique<CRawLayout>(data, length, bytesPerRow);
    case DisplayMode::Hex:
        return std::make_unique<CHexLayout>(data, length, bytesPerRow);
    case DisplayMode::Text:
        return std::make_unique<CTextLayout>(data, length);
    case DisplayMode::Wrap:
        // Wrap shares the final return with any value outside the enumeration, so the result is
        // never null.
        break;
    }
    return std::make_unique<CWrapLayout>(data, length);
}

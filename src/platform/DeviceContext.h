#pragma once

#include "platform/Geometry.h"

#include <string>

// What the display engine draws on: the screen, a printed page, an image, a
// text grid or a recording for tests. Text is a run of bytes; each byte value is
// drawn as the glyph the glyph table gives it, one character cell per byte.
class CDeviceContext {
public:
    CDeviceContext() = default;
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;
    virtual ~CDeviceContext() = default;

    // Draws the bytes from (x, y), the top-left corner of the first cell; with an
    // opaque background mode every cell is first filled with the background colour.
    virtual void TextOut(int x, int y, const unsigned char* text, int count) = 0;
    [[nodiscard]] virtual Size TextExtent(const unsigned char* text, int count) = 0;
    virtual void FillSolidRect(const Rect& rect, Colour colour) = 0;
    virtual void SetBkColor(Colour colour) = 0;
    virtual void SetBkOpaque(bool opaque) = 0;
    // Draws a line that names things, a file's path say, rather than showing
    // file bytes: where the device can, UTF-8 as its characters and other
    // bytes as visible escapes. Here: the bytes as cells, like TextOut.
    virtual void TextLine(int x, int y, const std::string& text)
    {
        TextOut(x, y, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }
};

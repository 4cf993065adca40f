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
    // The colour of the text and the characters drawn from now on.
    virtual void SetTextColor(Colour colour) = 0;
    virtual void SetBkOpaque(bool opaque) = 0;
    // Draws a character of UTF-8 text over `cells` cells from (x, y), keeping
    // the background and whatever is drawn there already: what no byte's glyph
    // shows. A character of no cells (a combining mark) is drawn at the pen
    // position after the character it marks.
    virtual void DrawCharacter(int x, int y, char32_t cp, int cells) = 0;
    // Draws a line that names things, a file's path say, rather than showing
    // file bytes: where the device can, UTF-8 as its characters and other
    // bytes as visible escapes. Here: the bytes as cells, like TextOut.
    virtual void TextLine(int x, int y, const std::string& text)
    {
        TextOut(x, y, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }
};

#pragma once

#include "platform/DeviceContext.h"

#include <cstdint>

// A device context that draws nothing, in cells of 8 x 16 pixels: what a
// paint costs without the cost of the screen. It keeps a sum of what it was
// given, so that the paint's work cannot be left out.
class CNullDeviceContext final : public CDeviceContext {
public:
    void TextOut(int, int, const unsigned char* text, int count) override
    {
        if (count > 0)
            m_sum += text[count - 1];
    }
    [[nodiscard]] ::Size TextExtent(const unsigned char*, int count) override { return {count * 8, 16}; }
    void FillSolidRect(const Rect&, Colour) override {}
    void SetBkColor(Colour) override {}
    void SetTextColor(Colour) override {}
    void SetBkOpaque(bool) override {}
    void DrawCharacter(int, int, char32_t cp, int) override { m_sum += cp; }

    [[nodiscard]] std::uint64_t Sum() const { return m_sum; }

private:
    std::uint64_t m_sum = 0;
};

#pragma once

#include "platform/DeviceContext.h"

#include <string>
#include <vector>

// A device context that records every call, for tests that check what was
// drawn and in which order. Every cell measures cellWidth x cellHeight.
class CRecordingDeviceContext final : public CDeviceContext {
public:
    enum class Kind { Text, Fill, Background, Opaque, Character };
    struct Call {
        Kind kind = Kind::Text;
        int x = 0;
        int y = 0;
        std::string text;
        Rect rect;
        Colour colour = 0;
        Colour background = 0; // the background colour current at a text call
        Colour foreground = 0; // the text colour current at a text or character call
        char32_t cp = 0;       // a character's
        int cells = 0;
    };

    CRecordingDeviceContext(int cellWidth = 1, int cellHeight = 1) : m_cellWidth(cellWidth), m_cellHeight(cellHeight) {}

    void TextOut(int x, int y, const unsigned char* text, int count) override;
    [[nodiscard]] Size TextExtent(const unsigned char* text, int count) override;
    void FillSolidRect(const Rect& rect, Colour colour) override;
    void SetBkColor(Colour colour) override;
    void SetTextColor(Colour colour) override { m_foreground = colour; }
    void SetBkOpaque(bool opaque) override;
    void DrawCharacter(int x, int y, char32_t cp, int cells) override;

    [[nodiscard]] std::vector<Call> CallsOf(Kind kind) const;

    std::vector<Call> calls;

private:
    int m_cellWidth;
    int m_cellHeight;
    Colour m_background = 0;
    Colour m_foreground = 0;
};

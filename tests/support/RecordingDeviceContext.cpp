/*
 * Drawing calls are appended to one list, so text, fills and background changes keep their order
 * relative to each other. The colours are also held as state, and text and character calls copy
 * them as they stand, so later changes leave earlier entries untouched. Setting the text colour
 * changes that state without adding an entry.
 */
#include "support/RecordingDeviceContext.h"

void CRecordingDeviceContext::TextOut(int x, int y, const unsigned char* text, int count)
{
    Call call;
    call.kind = Kind::Text;
    call.x = x;
    call.y = y;
    call.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(count));
    call.background = m_background;
    call.foreground = m_foreground;
    calls.push_back(call);
}

Size CRecordingDeviceContext::TextExtent(const unsigned char*, int count)
{
    // Width goes by bytes alone: 5 bytes in cells 8 wide measure 40. Measuring adds no entry.
    return Size{count * m_cellWidth, m_cellHeight};
}

void CRecordingDeviceContext::FillSolidRect(const Rect& rect, Colour colour)
{
    Call call;
    call.kind = Kind::Fill;
    call.rect = rect;
    call.colour = colour;
    calls.push_back(call);
}

void CRecordingDeviceContext::SetBkColor(Colour colour)
{
    m_background = colour;
    Call call;
    call.kind = Kind::Background;
    call.colour = colour;
    calls.push_back(call);
}

void CRecordingDeviceContext::SetBkOpaque(bool)
{
    // The flag's value is not kept, only that the call came.
    Call call;
    call.kind = Kind::Opaque;
    calls.push_back(call);
}

std::vector<CRecordingDeviceContext::Call> CRecordingDeviceContext::CallsOf(Kind kind) const
{
    std::vector<Call> out;
    for (const auto& call : calls)
        if (call.kind == kind)
            out.push_back(call);
    return out;
}

void CRecordingDeviceContext::DrawCharacter(int x, int y, char32_t cp, int cells)
{
    Call call;
    call.kind = Kind::Character;
    call.x = x;
    call.y = y;
    call.cp = cp;
    call.cells = cells;
    call.background = m_background;
    call.foreground = m_foreground;
    calls.push_back(call);
}

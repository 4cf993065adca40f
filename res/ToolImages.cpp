#include "res/CommandIds.h"
#include "res/Resources.h"

namespace res {
namespace {
using namespace cmd;

// One image per tool bar button, in the tool bar's order. The mode buttons
// keep their letters: no theme has icons that tell the four modes apart.
constexpr ToolImage kImages[] = {
    {ID_FILE_OPEN, "\u25A4", 0xE0A030, "document-open"},
    {ID_FILE_PRINT, "P", 0x707070, "document-print"},
    {ID_FILE_REFRESH, "\u21BB", 0x30A030, "view-refresh"},
    {ID_EDIT_COPY, "\u2750", 0x3070C0, "edit-copy"},
    {ID_VIEW_RAW, "R", 0x8060C0, ""},
    {ID_VIEW_HEX, "H", 0xC04040, ""},
    {ID_VIEW_TEXT, "T", 0x4080C0, ""},
    {ID_VIEW_WRAP, "W", 0x30A0A0, ""},
    {ID_VIEW_BIGGER_FONT, "A+", 0x505050, "zoom-in"},
    {ID_VIEW_SMALLER_FONT, "A-", 0x505050, "zoom-out"},
    {ID_VIEW_HIDE_NULLS, "\u2205", 0x909030, ""},
    {ID_VIEW_FOLLOW, "\u21A7", 0x30A030, ""},
    {ID_EDIT_GOTO, "\u2192", 0x3060A0, "go-jump"},
    {ID_EDIT_FIND, "?", 0xA05030, "edit-find"},
    {IDC_FIND_PREVIOUS, "\u25C0", 0xA05030, "go-previous"},
    {IDC_FIND_NEXT, "\u25B6", 0xA05030, "go-next"},
    {ID_APP_ABOUT, "i", 0x3070C0, "help-about"},
};

} // namespace

std::span<const ToolImage> ToolImages()
{
    return kImages;
}

} // namespace res

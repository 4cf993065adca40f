/*
 * Finds the text of a command by its id and splits it into a prompt and a tip. One string holds
 * both, parted by a line feed, and CommandString is the only function that searches; Prompt and
 * Tip each cut their half out of its result. No text is copied: the views point into string
 * literals, which last as long as the program. An id without a text gives empty views all the way
 * through.
 */
#include "res/CommandIds.h"
#include "res/Resources.h"

namespace res {
namespace {
using namespace cmd;

struct CommandText {
    int id;
    std::string_view text;
};

// The rows are searched from the top, so their order is free but a second row for an id would
// never be reached. A text without a line feed, such as that of ID_VIEW_HIDE_NULLS, is all prompt
// and has no tip.
constexpr CommandText kStrings[] = {
    {IDC_FIND_NEXT, "Find Next Occurrence\nFind next"},
    {IDC_FIND_PREVIOUS, "Find Previous Occurrence\nFind previous"},
    {ID_VIEW_RAW, "View in Raw mode\nRaw"},
    {ID_VIEW_HEX, "View in Hex mode\nHex"},
    {ID_VIEW_TEXT, "View in Text mode\nText"},
    {ID_VIEW_WRAP, "View in Text Wrap mode\nText Wrap"},
    {ID_EDIT_GOTO, "Go directly to position in file\nGoto"},
    {ID_EDIT_GOTO_OFFSET, "Show the row of a byte offset at the top and select that byte\nGo to offset"},
    {ID_EDIT_COPY_HEX, "Copy the selection as hexadecimal text\nCopy as hex"},
    {ID_EDIT_SELECT_ALL, "Select the whole file\nSelect all"},
    {ID_FILE_REFRESH, "Refresh the current document\nRefresh"},
    {ID_VIEW_BIGGER_FONT, "Increase font size\nBigger font"},
    {ID_VIEW_SMALLER_FONT, "Decrease font size\nSmaller font"},
    {ID_VIEW_SCREEN_FONT, "Select font for screen display\nScreen Font"},
    {ID_VIEW_PRINTER_FONT, "Select font for printing\nPrinter Font"},
    {ID_EDIT_TOGGLE_BOOKMARK, "Toggle bookmark on top line of display\nToggle bookmark"},
    {ID_EDIT_NEXT_BOOKMARK, "Goto next bookmark\nNext bookmark"},
    {ID_EDIT_CLEAR_BOOKMARKS, "Clear all bookmarks\nClear bookmarks"},
    {ID_EDIT_PREV_BOOKMARK, "Goto previous bookmark\nPrevious bookmark"},
    {ID_EDIT_FIND_NEXT_MARKED, "Find next occurrence of marked text\nFind next marked"},
    {ID_EDIT_FIND_ALL, "List every line that holds the pattern, under the window\nFind All"},
    {ID_VIEW_HIDE_NULLS, "Hide binary nulls by turning them into spaces"},
    {ID_VIEW_UTF8, "Show text as UTF-8 characters\nUTF-8 text"},
    {ID_VIEW_ROW_FIT, "Fit the rows of Raw and Hex mode to the window\nFit rows to window"},
    {ID_VIEW_ROW_8, "Show 8 bytes in each row of Raw and Hex mode\n8 bytes per row"},
    {ID_VIEW_ROW_16, "Show 16 bytes in each row of Raw and Hex mode\n16 bytes per row"},
    {ID_VIEW_ROW_32, "Show 32 bytes in each row of Raw and Hex mode\n32 bytes per row"},
    {ID_VIEW_FOLLOW, "Show what is added to the end of the file as it comes\nFollow"},
    {ID_VIEW_DARK, "Show this window in light text on dark colours\nDark colours"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_CLOSE, "Close the active document\nClose"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_FIND, "Find the specified text\nFind"},
    {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
    {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
    {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_DATA_INSPECTOR, "Show what the bytes at the selection or the top read as\nData Inspector"},
    {ID_DATA_INSPECTOR_KEY, "Show the data inspector, move into it, or hide it from there\nData Inspector"},
    {ID_INDICATOR_PANE1, "999"},
    {ID_INDICATOR_PANE2, "999"},
    {ID_INDICATOR_PANE3, "999"},
    {AFX_IDS_APP_TITLE, "Kelo"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
};

// Has no line feed, so a recent file gets this as its prompt and an empty tip.
constexpr std::string_view kRecentFileString = "Open this document";

} // namespace

std::string_view CommandString(int id)
{
    // Both ends count, so 57616 and 57631 are recent files and 57632 goes on to the table. The
    // range is tested first, which spares the table 16 equal rows.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
        return kRecentFileString;
    for (const auto& s : kStrings)
        if (s.id == id)
            return s.text;
    return {};
}

// The part before the line feed, or the whole string when there is none.
std::string_view Prompt(int id)
{
    const std::string_view s = CommandString(id);
    // Without a line feed find gives npos, and substr cuts that length down to what is there. An
    // empty string passes too, since position 0 is allowed in it.
    return s.substr(0, s.find('\n'));
}

// For "View in Raw mode\nRaw" the line feed is at index 16, so the tip starts at 17 and is "Raw".
std::string_view Tip(int id)
{
    const std::string_view s = CommandString(id);
    const auto lf = s.find('\n');
    // The test for npos is needed: npos + 1 wraps round to 0, and substr would return the whole
    // prompt as the tip. A line feed at the very end is no problem, as substr accepts a start
    // equal to the size and gives an empty view.
    return lf == std::string_view::npos ? std::string_view{} : s.substr(lf + 1);
}

} // namespace res

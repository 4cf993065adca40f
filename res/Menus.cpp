/*
 * Describes the two menu bars, both tool bars and the status bar as constant tables, and lends
 * them out as spans. A menu bar is built in two levels: arrays of items come first, then an array
 * of popups whose spans point into them. The tables hold ids and texts alone; what a command does,
 * and which key triggers it, is settled elsewhere. IndicatorName is the one function that searches
 * rather than returning a table.
 */
#include "res/CommandIds.h"
#include "res/Resources.h"

namespace res {
namespace {
using namespace cmd;

// The rows with id 0 have an empty text, as a separator shows none. The recent files are
// represented by a single row with the first id of their block.
constexpr MenuItem kMainFile[] = {
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {0, ""},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {0, ""},
    {ID_FILE_MRU_FILE1, "Recent File"},
    {0, ""},
    {ID_APP_EXIT, "E&xit"},
};
// The item shows Ctrl+I, but the accelerator table ties that key to ID_DATA_INSPECTOR_KEY, so a
// click and the key arrive as different commands.
constexpr MenuItem kMainView[] = {
    {ID_VIEW_TOOLBAR, "&Toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_VIEW_DATA_INSPECTOR, "Data &Inspector\tCtrl+I"},
};
// Both menu bars point at this one array, so a change here shows in both.
constexpr MenuItem kHelp[] = {{ID_APP_ABOUT, "&About Kelo..."}};

// The popups keep spans, not copies, so the item arrays must have static storage and be declared
// above.
constexpr Popup kMain[] = {{"&File", kMainFile}, {"&View", kMainView}, {"&Help", kHelp}};

constexpr MenuItem kDocFile[] = {
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_CLOSE, "&Close"},
    {ID_FILE_REFRESH, "Refresh\tF5"},
    {0, ""},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {0, ""},
    {ID_FILE_MRU_FILE1, "Recent File"},
    {0, ""},
    {ID_APP_EXIT, "E&xit"},
};
// The part after the tab is a label and binds nothing. A changed key has to be changed in
// kAccelerators as well, or the menu shows a key that does something else.
constexpr MenuItem kDocEdit[] = {
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_COPY_HEX, "Copy as &Hex\tCtrl+Shift+C"},
    {ID_EDIT_SELECT_ALL, "&Select All\tCtrl+A"},
    {0, ""},
    {ID_EDIT_TOGGLE_BOOKMARK, "Toggle bookmark\tCtrl+F2"},
    {ID_EDIT_NEXT_BOOKMARK, "Next bookmark\tF2"},
    {ID_EDIT_PREV_BOOKMARK, "Previous bookmark\tShift+F2"},
    {ID_EDIT_CLEAR_BOOKMARKS, "Clear bookmarks\tCtrl+Shift+F2"},
    {0, ""},
    {ID_EDIT_GOTO, "&Goto...\tCtrl+G"},
    {ID_EDIT_GOTO_OFFSET, "Go to &Offset...\tCtrl+J"},
    {ID_EDIT_FIND, "&Find...\tCtrl+F"},
    {0, ""},
    {IDC_FIND_NEXT, "Find next\tF3"},
    {IDC_FIND_PREVIOUS, "Find previous\tShift+F3"},
    {ID_EDIT_FIND_NEXT_MARKED, "Find next marked\tCtrl+F3"},
    {ID_EDIT_FIND_ALL, "Find &All\tCtrl+Shift+F"},
};
// "Ctrl++" splits into the key and a literal plus; three accelerator rows serve it, for the main
// plus, the keypad's plus and the equals key.
constexpr MenuItem kDocView[] = {
    {ID_VIEW_RAW, "&Raw\tCtrl+R"},
    {ID_VIEW_HEX, "&Hex\tCtrl+H"},
    {ID_VIEW_TEXT, "Te&xt\tCtrl+X"},
    {ID_VIEW_WRAP, "&Wrap\tCtrl+W"},
    {0, ""},
    {ID_VIEW_ROW_FIT, "Bytes per Row: Fit to Win&dow\tCtrl+0"},
    {ID_VIEW_ROW_8, "Bytes per Row: &8\tCtrl+1"},
    {ID_VIEW_ROW_16, "Bytes per Row: 1&6\tCtrl+2"},
    {ID_VIEW_ROW_32, "Bytes per Row: 3&2\tCtrl+3"},
    {0, ""},
    {ID_VIEW_BIGGER_FONT, "&Bigger font\tCtrl++"},
    {ID_VIEW_SMALLER_FONT, "S&maller font\tCtrl+-"},
    {ID_VIEW_HIDE_NULLS, "&Hide Nulls"},
    {ID_VIEW_UTF8, "&UTF-8 Text\tCtrl+U"},
    {ID_VIEW_FOLLOW, "F&ollow\tF"},
    {ID_VIEW_DARK, "&Dark Colours\tCtrl+Shift+D"},
    {ID_VIEW_SCREEN_FONT, "Screen &font..."},
    {ID_VIEW_PRINTER_FONT, "&Printer font..."},
    {0, ""},
    {ID_VIEW_TOOLBAR, "&Toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_VIEW_DATA_INSPECTOR, "Data &Inspector\tCtrl+I"},
    {0, ""},
    {ID_VIEW_PROPERTIES, "Properties\tAlt+Enter"},
};
constexpr MenuItem kDocWindow[] = {
    {ID_WINDOW_NEW, "&New Window"},        {ID_WINDOW_CASCADE, "&Cascade"}, {ID_WINDOW_TILE_HORZ, "&Tile"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons"}, {ID_WINDOW_SPLIT, "S&plit"},
};

constexpr Popup kDocument[] = {
    {"&File", kDocFile}, {"&Edit", kDocEdit}, {"&View", kDocView}, {"&Window", kDocWindow}, {"&Help", kHelp},
};

// Five zeros part the buttons into six groups. The buttons carry no text here, just the id by
// which one can be looked up.
constexpr int kToolBar[] = {
    ID_FILE_OPEN,
    ID_FILE_PRINT,
    0,
    ID_FILE_REFRESH,
    ID_EDIT_COPY,
    0,
    ID_VIEW_RAW,
    ID_VIEW_HEX,
    ID_VIEW_TEXT,
    ID_VIEW_WRAP,
    0,
    ID_VIEW_BIGGER_FONT,
    ID_VIEW_SMALLER_FONT,
    ID_VIEW_HIDE_NULLS,
    ID_VIEW_FOLLOW,
    0,
    ID_EDIT_GOTO,
    ID_EDIT_FIND,
    IDC_FIND_PREVIOUS,
    IDC_FIND_NEXT,
    0,
    ID_APP_ABOUT,
};

// The flag tells a check box from a push button. The page button starts as "&Two Page", the label
// that fits while one page is on view.
constexpr PreviewItem kPreviewToolBar[] = {
    {ID_PREVIEW_PRINT, "&Print...", false}, {ID_PREVIEW_NEXT, "&Next Page", false},
    {ID_PREVIEW_PREV, "Pre&v Page", false}, {ID_PREVIEW_NUMPAGE, "&Two Page", false},
    {ID_PREVIEW_ZOOMIN, "Zoom &In", false}, {ID_PREVIEW_ZOOMOUT, "Zoom &Out", false},
    {ID_PREVIEW_CLOSE, "&Close", false},    {IDC_LANDSCAPE, "Landscape", true},
    {IDC_IN_COLOUR, "In color", true},
};

// Here the leading ID_SEPARATOR is a pane of its own, the one for messages, so the indicators
// start at index 1.
constexpr int kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_PANE1, ID_INDICATOR_PANE2, ID_INDICATOR_PANE3,
                               ID_INDICATOR_FOLLOW};

// The type needs no name, as the loop in IndicatorName takes its rows with auto.
constexpr struct {
    int id;
    std::string_view name;
} kIndicatorNames[] = {
    {ID_INDICATOR_PANE1, "Position"},
    {ID_INDICATOR_PANE2, "Selection"},
    {ID_INDICATOR_PANE3, "File"},
    {ID_INDICATOR_FOLLOW, "Follow"},
};

} // namespace

std::span<const Popup> MainMenu()
{
    return kMain;
}
std::span<const Popup> DocumentMenu()
{
    return kDocument;
}
std::span<const int> ToolBar()
{
    return kToolBar;
}
std::span<const PreviewItem> PreviewToolBar()
{
    return kPreviewToolBar;
}

std::span<const int> Indicators()
{
    return kIndicators;
}
// The message pane's ID_SEPARATOR has no row, so it gets an empty name like an unknown id.
std::string_view IndicatorName(int id)
{
    for (const auto& indicator : kIndicatorNames)
        if (indicator.id == id)
            return indicator.name;
    // An empty view with a null data pointer: test it with empty(), and don't hand data() to code
    // that expects a C string.
    return {};
}

} // namespace res

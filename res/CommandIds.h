/*
 * Gives the numbers by which the menus, tool bars, accelerators, status panes and command strings
 * refer to the same command. A table row holds just the number, so one command can have a menu
 * item, a button, a key and a prompt without these knowing of each other. The lookups by id stop
 * at the first match, so two meanings must not share a number. The constants have internal
 * linkage, so several source files can include them without clashing.
 */
#pragma once

// Command ids: the program's own and the standard ones it shares with the
// shell's menus, tool bar and keys.
namespace cmd {

// Kept free of any command, as the menu and tool bar tables write a bare 0 for a separator. In the
// status bar's list it stands for the message pane instead.
constexpr int ID_SEPARATOR = 0;

constexpr int IDC_FIND_NEXT = 1004;
constexpr int IDC_FIND_PREVIOUS = 1005;
constexpr int IDC_FIND_ALL = 1006;
constexpr int IDC_LANDSCAPE = 1016;
constexpr int IDC_IN_COLOUR = 1017;

constexpr int ID_VIEW_RAW = 32771;
constexpr int ID_VIEW_HEX = 32772;
constexpr int ID_VIEW_TEXT = 32773;
constexpr int ID_VIEW_WRAP = 32774;
constexpr int ID_EDIT_GOTO = 32781;
constexpr int ID_FILE_REFRESH = 32785;
constexpr int ID_VIEW_BIGGER_FONT = 32790;
constexpr int ID_VIEW_SMALLER_FONT = 32791;
constexpr int ID_VIEW_SCREEN_FONT = 32793;
constexpr int ID_VIEW_PRINTER_FONT = 32794;
constexpr int ID_VIEW_PROPERTIES = 32795;
constexpr int ID_EDIT_TOGGLE_BOOKMARK = 32796;
constexpr int ID_EDIT_NEXT_BOOKMARK = 32797;
constexpr int ID_EDIT_CLEAR_BOOKMARKS = 32798;
constexpr int ID_EDIT_PREV_BOOKMARK = 32799;
constexpr int ID_EDIT_FIND_NEXT_MARKED = 32800;
constexpr int ID_SCROLL_TOP = 32801;
constexpr int ID_SCROLL_BOTTOM = 32802;
constexpr int ID_SCROLL_LEFT_EDGE = 32803;
constexpr int ID_SCROLL_RIGHT_EDGE = 32804;
constexpr int ID_SCROLL_LINE_UP = 32805;
constexpr int ID_SCROLL_LINE_DOWN = 32806;
constexpr int ID_SCROLL_PAGE_UP = 32807;
constexpr int ID_SCROLL_PAGE_DOWN = 32808;
constexpr int ID_SCROLL_LINE_LEFT = 32809;
constexpr int ID_SCROLL_LINE_RIGHT = 32810;
constexpr int ID_SCROLL_PAGE_LEFT = 32811;
constexpr int ID_SCROLL_PAGE_RIGHT = 32812;
constexpr int ID_VIEW_HIDE_NULLS = 32820;
constexpr int ID_VIEW_UTF8 = 32821;
constexpr int ID_VIEW_FOLLOW = 32822;
constexpr int ID_EDIT_FIND_ALL = 32823;
constexpr int ID_VIEW_DATA_INSPECTOR = 32850;
constexpr int ID_DATA_INSPECTOR_KEY = 32851;
constexpr int ID_VIEW_DARK = 32870;
constexpr int ID_EDIT_GOTO_OFFSET = 32830;
constexpr int ID_EDIT_COPY_HEX = 32831;
constexpr int ID_EDIT_SELECT_ALL = 32832;
constexpr int ID_VIEW_ROW_FIT = 32840;
constexpr int ID_VIEW_ROW_8 = 32841;
constexpr int ID_VIEW_ROW_16 = 32842;
constexpr int ID_VIEW_ROW_32 = 32843;

constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// First and last id of a block of 16, both ends included: 57616 to 57631. CommandString answers
// for the whole block with one text, so no other command may get a number in between.
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_FILE_MRU_LAST = 57631;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_WINDOW_NEW = 57648;
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_WINDOW_SPLIT = 57653;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_PREVIEW_CLOSE = 58112;
constexpr int ID_PREVIEW_NUMPAGE = 58113;
constexpr int ID_PREVIEW_NEXT = 58114;
constexpr int ID_PREVIEW_PREV = 58115;
constexpr int ID_PREVIEW_PRINT = 58116;
constexpr int ID_PREVIEW_ZOOMIN = 58117;
constexpr int ID_PREVIEW_ZOOMOUT = 58118;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
// These name panes of the status bar, not commands. The first three have size texts among the
// command strings; ID_INDICATOR_FOLLOW has just a name, from IndicatorName.
constexpr int ID_INDICATOR_PANE1 = 59142;
constexpr int ID_INDICATOR_PANE2 = 59143;
constexpr int ID_INDICATOR_PANE3 = 59144;
constexpr int ID_INDICATOR_FOLLOW = 59145;
// Not commands either: these two are keys under which CommandString finds the program's title and
// its idle message.
constexpr int AFX_IDS_APP_TITLE = 57344;
constexpr int AFX_IDS_IDLEMESSAGE = 57345;

} // namespace cmd

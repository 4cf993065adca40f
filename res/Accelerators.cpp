/*
 * Binds key presses to command ids in one constant table, which Accelerators() lends out as a
 * read-only span. A row pairs a Qt key code with the set of modifiers held, and no such pair
 * occurs twice, so the order of the rows decides nothing. Several pairs may share one id: Ctrl+C
 * and Ctrl+Insert both give ID_EDIT_COPY.
 */
#include "res/CommandIds.h"
#include "res/Resources.h"

#include <Qt>

namespace res {
namespace {
using namespace cmd;

// Zero means no modifier bit at all. A row with None is therefore not a wildcard: plain Home and
// Ctrl+Home need a row each, and have different commands.
constexpr int None = 0;
// Held as int, so that | gives the plain int Accelerator::modifiers takes; Qt's own enumerators
// would join into a QFlags.
constexpr int Ctrl = Qt::ControlModifier;
constexpr int Shift = Qt::ShiftModifier;
constexpr int Alt = Qt::AltModifier;
// Qt sets this bit for keys of the numeric keypad. With exact matching, Ctrl and the keypad's plus
// need a row of their own beside Ctrl and the main plus.
constexpr int Keypad = Qt::KeypadModifier;

// Every key matches with exactly the modifiers given. Escape is not here: it
// reaches the view, which clears the selection; nor are Shift with the arrows
// and the page keys, which move the selection's free end there.
constexpr Accelerator kAccelerators[] = {
    {Qt::Key_A, Ctrl, ID_EDIT_SELECT_ALL},
    {Qt::Key_0, Ctrl, ID_VIEW_ROW_FIT},
    {Qt::Key_1, Ctrl, ID_VIEW_ROW_8},
    {Qt::Key_2, Ctrl, ID_VIEW_ROW_16},
    {Qt::Key_3, Ctrl, ID_VIEW_ROW_32},
    {Qt::Key_C, Ctrl, ID_EDIT_COPY},
    {Qt::Key_C, Ctrl | Shift, ID_EDIT_COPY_HEX},
    {Qt::Key_F, Ctrl, ID_EDIT_FIND},
    {Qt::Key_D, Ctrl | Shift, ID_VIEW_DARK},
    {Qt::Key_F, Ctrl | Shift, ID_EDIT_FIND_ALL},
    {Qt::Key_G, Ctrl, ID_EDIT_GOTO},
    {Qt::Key_H, Ctrl, ID_VIEW_HEX},
    {Qt::Key_J, Ctrl, ID_EDIT_GOTO_OFFSET},
    {Qt::Key_I, Ctrl, ID_DATA_INSPECTOR_KEY},
    {Qt::Key_N, Ctrl, ID_FILE_NEW},
    {Qt::Key_O, Ctrl, ID_FILE_OPEN},
    {Qt::Key_P, Ctrl, ID_FILE_PRINT},
    {Qt::Key_R, Ctrl, ID_VIEW_RAW},
    {Qt::Key_S, Ctrl, ID_FILE_SAVE},
    {Qt::Key_U, Ctrl, ID_VIEW_UTF8},
    {Qt::Key_V, Ctrl, ID_EDIT_PASTE},
    {Qt::Key_Plus, Ctrl | Keypad, ID_VIEW_BIGGER_FONT},
    {Qt::Key_Plus, Ctrl, ID_VIEW_BIGGER_FONT},
    {Qt::Key_Equal, Ctrl, ID_VIEW_BIGGER_FONT},
    {Qt::Key_Minus, Ctrl | Keypad, ID_VIEW_SMALLER_FONT},
    {Qt::Key_Minus, Ctrl, ID_VIEW_SMALLER_FONT},
    {Qt::Key_Backspace, Alt, ID_EDIT_UNDO},
    {Qt::Key_Delete, Shift, ID_EDIT_CUT},
    {Qt::Key_Down, None, ID_SCROLL_LINE_DOWN},
    {Qt::Key_Down, Ctrl, ID_SCROLL_LINE_DOWN},
    {Qt::Key_End, None, ID_SCROLL_RIGHT_EDGE},
    {Qt::Key_End, Ctrl, ID_SCROLL_BOTTOM},
    {Qt::Key_F, None, ID_VIEW_FOLLOW},
    {Qt::Key_F2, None, ID_EDIT_NEXT_BOOKMARK},
    {Qt::Key_F2, Ctrl, ID_EDIT_TOGGLE_BOOKMARK},
    {Qt::Key_F2, Shift, ID_EDIT_PREV_BOOKMARK},
    {Qt::Key_F2, Ctrl | Shift, ID_EDIT_CLEAR_BOOKMARKS},
    {Qt::Key_F3, None, IDC_FIND_NEXT},
    {Qt::Key_F3, Ctrl, ID_EDIT_FIND_NEXT_MARKED},
    {Qt::Key_F3, Shift, IDC_FIND_PREVIOUS},
    {Qt::Key_F5, None, ID_FILE_REFRESH},
    {Qt::Key_F6, None, ID_NEXT_PANE},
    {Qt::Key_F6, Shift, ID_PREV_PANE},
    {Qt::Key_Home, None, ID_SCROLL_LEFT_EDGE},
    {Qt::Key_Home, Ctrl, ID_SCROLL_TOP},
    {Qt::Key_Insert, Ctrl, ID_EDIT_COPY},
    {Qt::Key_Insert, Shift, ID_EDIT_PASTE},
    {Qt::Key_Left, None, ID_SCROLL_LINE_LEFT},
    {Qt::Key_Left, Ctrl, ID_SCROLL_PAGE_LEFT},
    {Qt::Key_PageDown, None, ID_SCROLL_PAGE_DOWN},
    {Qt::Key_PageDown, Ctrl, ID_SCROLL_PAGE_DOWN},
    {Qt::Key_PageUp, None, ID_SCROLL_PAGE_UP},
    {Qt::Key_PageUp, Ctrl, ID_SCROLL_PAGE_UP},
    {Qt::Key_Return, Alt, ID_VIEW_PROPERTIES},
    {Qt::Key_Enter, Alt | Keypad, ID_VIEW_PROPERTIES},
    {Qt::Key_Right, None, ID_SCROLL_LINE_RIGHT},
    {Qt::Key_Right, Ctrl, ID_SCROLL_PAGE_RIGHT},
    {Qt::Key_Up, None, ID_SCROLL_LINE_UP},
    {Qt::Key_Up, Ctrl, ID_SCROLL_LINE_UP},
    {Qt::Key_W, Ctrl, ID_VIEW_WRAP},
    {Qt::Key_X, Ctrl, ID_VIEW_TEXT},
};

} // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and callers
// have nothing to free.
std::span<const Accelerator> Accelerators()
{
    // The span takes its length from the array, so a row added to the table needs no count
    // changed.
    return kAccelerators;
}

} // namespace res

/*
 * Tests a key press against a fixed set of navigation keys.
 */
#include "view/ListKeys.h"

#include <QKeyEvent>

#include <algorithm>
#include <iterator>

bool IsListKey(const QKeyEvent& key)
{
    static constexpr Qt::Key kKeys[] = {Qt::Key_Up,  Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                        Qt::Key_End, Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Escape};
    // Qt flags numeric pad keys with KeypadModifier, so it is masked out; Shift+Down still fails.
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           std::find(std::begin(kKeys), std::end(kKeys), key.key()) != std::end(kKeys);
}

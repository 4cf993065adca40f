/*
 * Answers an enabled box's shortcut event with focus and a direct click.
 */
#include "view/AtOnceCheckBox.h"

#include <QEvent>

bool CAtOnceCheckBox::event(QEvent* event)
{
    if (event->type() != QEvent::Shortcut || !isEnabled())
        return QCheckBox::event(event);
    setFocus(Qt::ShortcutFocusReason);
    click();
    return true;
}

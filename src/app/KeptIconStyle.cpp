#include "app/KeptIconStyle.h"

#include <QApplication>
#include <QStyleOption>
#include <QWidget>

CKeptIconStyle::CKeptIconStyle() = default;

void CKeptIconStyle::Install()
{
    if (!qobject_cast<CKeptIconStyle*>(QApplication::style()))
        QApplication::setStyle(new CKeptIconStyle);
}

// An icon differs only by the direction it is drawn for: arrows point the
// other way from right to left.
QIcon CKeptIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    auto [at, added] = m_icons.try_emplace({icon, direction});
    if (added)
        at->second = QProxyStyle::standardIcon(icon, option, widget);
    return at->second;
}

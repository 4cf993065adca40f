#include "app/KeptIconStyle.h"

#include <QApplication>
#include <QStyleOption>
#include <QWidget>

CKeptIconStyle::CKeptIconStyle(const QString& baseStyle) : QProxyStyle(baseStyle)
{
}

// The style the user chose (-style, QT_STYLE_OVERRIDE) or the desktop's stays
// the one that draws.
void CKeptIconStyle::Install()
{
    QStyle* current = QApplication::style();
    if (!qobject_cast<CKeptIconStyle*>(current))
        QApplication::setStyle(new CKeptIconStyle(current->name()));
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

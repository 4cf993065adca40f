#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <map>
#include <utility>

// The application's style, but each standard icon made once and handed out
// again. Qt's styles make a new icon on every call, and the menu bar's
// buttons of a maximized window ask for theirs on every paint: each new icon
// leaves one more scaled pixmap in the pixmap cache, so that memory grew with
// every window opened until the cache was full.
class CKeptIconStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Over the style of that name.
    explicit CKeptIconStyle(const QString& baseStyle);

    // Puts one over the application's style, unless it is there already.
    static void Install();

    [[nodiscard]] QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                                     const QWidget* widget = nullptr) const override;

private:
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> m_icons;
};

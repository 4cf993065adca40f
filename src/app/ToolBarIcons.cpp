#include "app/ToolBarIcons.h"

#include "res/Resources.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Square(int size, QColor colour, const QString& label)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(label.size() > 1 ? size * 9 / 16 : size * 12 / 16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, label);
    return pixmap;
}

} // namespace

QIcon ToolBarIcon(int commandId)
{
    for (const auto& image : res::ToolImages()) {
        if (image.id != commandId)
            continue;
        const QColor colour((image.colour >> 16) & 0xFF, (image.colour >> 8) & 0xFF, image.colour & 0xFF);
        const QString label = QString::fromUtf8(image.label.data(), static_cast<int>(image.label.size()));
        QIcon icon;
        icon.addPixmap(Square(16, colour, label));
        icon.addPixmap(Square(32, colour, label));
        return icon;
    }
    return {};
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(Square(size, QColor(0x30, 0x60, 0xA0), QStringLiteral("K")));
    return icon;
}

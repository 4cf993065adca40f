/*
 * Draws each tool bar image as a rounded square with a white label, and offers it to Qt as the
 * fallback for a theme icon. The resource table, searched by command id, supplies the colour, the
 * label and the theme name. Drawing at 16 and 32 pixels gives Qt two sizes to pick from.
 */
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
    // The half pixel inset centres the outline on whole pixels: at size 16 it runs from 0.5 to
    // 15.5, so no edge is cut off.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    painter.setFont(ToolBarLabelFont(size, static_cast<int>(label.size())));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, label);
    return pixmap;
}

} // namespace

QFont ToolBarLabelFont(int squareSize, int labelLength)
{
    // DejaVu Sans has every symbol of the table; the package depends on it.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Multiplying first keeps the fraction: a square of 16 gives 12 pixels for one character and 9
    // for more.
    font.setPixelSize(labelLength > 1 ? squareSize * 9 / 16 : squareSize * 12 / 16);
    font.setBold(true);
    return font;
}

QIcon ToolBarIcon(int commandId)
{
    for (const auto& image : res::ToolImages()) {
        if (image.id != commandId)
            continue;
        // The colour is packed as 0xRRGGBB: 0x336699 gives 51, 102, 153.
        const QColor colour((image.colour >> 16) & 0xFF, (image.colour >> 8) & 0xFF, image.colour & 0xFF);
        const QString label = QString::fromUtf8(image.label.data(), static_cast<int>(image.label.size()));
        QIcon drawn;
        drawn.addPixmap(Square(16, colour, label));
        drawn.addPixmap(Square(32, colour, label));
        if (image.themeName.empty())
            return drawn;
        const QString name = QString::fromLatin1(image.themeName.data(), static_cast<int>(image.themeName.size()));
        return QIcon::fromTheme(name, drawn);
    }
    // An id without a table entry gets a null icon.
    return {};
}

QIcon ProgramIcon()
{
    // The installed icon where the desktop has one, else the copy built in.
    QIcon builtIn;
    for (int size : {16, 32, 48, 64, 128})
        builtIn.addFile(QStringLiteral(":/icons/%1/kelo.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("kelo"), builtIn);
}

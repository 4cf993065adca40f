/*
 * Lays out a fixed box on a grid of three columns: the icon at the left, the version above the
 * wrapped description in the middle, and at the right the OK button, which closes the dialog as
 * accepted.
 */
#include "app/AboutDialog.h"

#include "res/Resources.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

namespace {
QString Text(std::string_view s)
{
    // A string_view need not end in a NUL, so its length goes along.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
} // namespace

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(res::kAboutTitle));
    auto* layout = new QGridLayout(this);
    auto* image = new QLabel;
    image->setPixmap(icon.pixmap(32, 32));
    layout->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(Text(res::kVersion)), 0, 1);
    auto* description = new QLabel(Text(res::kAboutDescription));
    description->setWordWrap(true);
    layout->addWidget(description, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
}

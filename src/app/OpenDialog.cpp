#include "app/OpenDialog.h"

#include <QFileInfo>

COpenDialog::COpenDialog(QWidget* parent, const QString& filter)
    : QFileDialog(parent, QStringLiteral("Open"), QString(), filter)
{
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
}

// Qt's own dialog refuses a name that does not exist; a folder still opens in
// the dialog as before.
void COpenDialog::accept()
{
    const QStringList files = selectedFiles();
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) {
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

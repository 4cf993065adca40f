#pragma once

#include <QDialog>

// The About box: the program's icon, name and version, and what it is.
class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const QIcon& icon, QWidget* parent = nullptr);
};

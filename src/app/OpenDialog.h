#pragma once

#include <QFileDialog>

// The open dialog: several existing files, or typed names that do not exist,
// which are passed on so that opening them reports why they fail.
class COpenDialog final : public QFileDialog {
    Q_OBJECT
public:
    COpenDialog(QWidget* parent, const QString& filter);

    void accept() override;
};

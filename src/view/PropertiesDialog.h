#pragma once

#include <QDialog>

#include <cstdint>

struct CFileStatus;
class CElidedLabel;
class QLabel;
class QLineEdit;

// The Properties dialog: the file's path, size, times and attributes, and the
// window's tab size, the one value it changes.
class CPropertiesDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CPropertiesDlg(QWidget* parent = nullptr);

    // Fills the texts from the status.
    void SetFileStatus(const CFileStatus& status);
    // A time as the abbreviated weekday, a blank, and the date and time of
    // the user's locale.
    [[nodiscard]] static QString FormatTime(std::int64_t seconds);
    [[nodiscard]] static QString AttributeText(unsigned attributes);

    QString m_strAccessed;
    QString m_strAttributes;
    QString m_strCreated;
    QString m_strModified;
    QString m_strSize;
    int m_nTabSize = 0;
    QString m_strPath;

    QLineEdit* m_editTabSize;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Refuses a tab size that is not a whole number and keeps the dialog open.
    void accept() override;

private:
    CElidedLabel* m_path;
    QLabel* m_values[5];
};

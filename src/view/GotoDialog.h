#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;

// The Goto dialog: a prompt and the number as text.
class CGotoDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CGotoDlg(QWidget* parent = nullptr);

    // The number of the text as ParseLineNumber reads it: as strtoll does
    // in base 0 (0x hexadecimal, a leading 0 octal), 0 without digits.
    [[nodiscard]] static std::int64_t NumberOf(const QString& text);

    QString m_strLabel;
    QString m_strLine;

    QLineEdit* m_editLine;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QLabel* m_label;
};

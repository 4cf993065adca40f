#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

class QLabel;
class QLineEdit;

// The Go to Offset dialog: the offset as text. OK reads it through the check
// it is given; text that names no byte is said in the dialog, which stays open.
class COffsetDlg final : public QDialog {
    Q_OBJECT
public:
    explicit COffsetDlg(QWidget* parent = nullptr);

    // The offset the text names, or why it names none.
    using OffsetCheck = std::function<std::variant<std::int64_t, std::string>(const std::string& text)>;
    OffsetCheck m_check;

    // The text the dialog starts with; on OK, the offset taken.
    QString m_strOffset;
    std::int64_t m_nOffset = -1;

    QLineEdit* m_editOffset;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QLabel* m_error;
};

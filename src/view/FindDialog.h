#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The Find dialog: the text to find, its bytes in hexadecimal, the case
// option. It ends with IDC_FIND_NEXT or IDC_FIND_PREVIOUS, or is cancelled.
class CFindDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CFindDlg(QWidget* parent = nullptr);

    // Fills the controls from the members; done when the dialog shows.
    void UpdateControls();

    // The bytes as two lower-case hexadecimal digits each, one blank between.
    [[nodiscard]] static std::string ToHexText(const std::string& bytes);

    // The pattern as bytes: typed text is taken as UTF-8; a pattern given to
    // the dialog and left as it was keeps its bytes, UTF-8 or not.
    std::string m_strFind;
    std::string m_strBinary;
    int m_bIgnoreCase = 0;

    QLineEdit* m_editFind;
    QLineEdit* m_editBinary;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnChangeFindWhat();
    void ReadControls();
    void EndWith(int result);
    [[nodiscard]] std::string TypedBytes() const;

    QCheckBox* m_caseBox;
    QPushButton* m_previous;
    QPushButton* m_next;
    std::string m_given; // the pattern the controls were filled with
};

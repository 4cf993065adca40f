#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Find dialog: the text to find (with the patterns searched for last to
// choose from), its bytes in hexadecimal, the case and regular-expression
// options. It ends with IDC_FIND_NEXT, IDC_FIND_PREVIOUS or IDC_FIND_ALL, or
// is cancelled;
// a pattern that does not compile is said in the dialog, which stays open.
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
    int m_bRegex = 0;
    // The patterns searched for last, newest first.
    std::vector<std::string> m_history;
    // Why the pattern does not compile with the options, or nothing when it does.
    using PatternCheck =
        std::function<std::optional<std::string>(const std::string& pattern, bool regex, bool ignoreCase)>;
    PatternCheck m_check;
    // Whether the All button shows: where a pane can list the lines found.
    bool m_bCanFindAll = false;

    QLineEdit* m_editFind;
    QLineEdit* m_editBinary;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnChangeFindWhat();
    void ReadControls();
    void EndWith(int result);
    [[nodiscard]] std::string TypedBytes() const;

    // Takes a pattern of the history as the one to find, its bytes as they are.
    void TakeFromHistory(int index);

    QComboBox* m_findCombo;
    QCheckBox* m_caseBox;
    QCheckBox* m_regexBox;
    QLabel* m_error;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_all;
    std::string m_given; // the pattern the controls were filled with
};

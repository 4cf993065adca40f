/*
 * Lets the user type or pick a pattern and hands it back through the public members. Showing the
 * dialog fills the controls from those members; the find buttons go through EndWith, which reads
 * the controls back, checks the pattern and closes with the button's command. Cancel skips that
 * reading, so the members keep their values. Beside the text shown, m_given keeps the original
 * bytes, because a pattern that is not UTF-8 would not survive the way through a QString.
 */
#include "view/FindDialog.h"

#include "engine/HexText.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "view/AtOnceCheckBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
} // namespace

CFindDlg::CFindDlg(QWidget* parent)
    : QDialog(parent),
      m_editBinary(new QLineEdit),
      m_findCombo(new QComboBox),
      m_caseBox(new CAtOnceCheckBox(Text(res::kFindCaseInsensitive))),
      m_regexBox(new CAtOnceCheckBox(Text(res::kFindRegex))),
      m_error(new QLabel),
      m_previous(new QPushButton(Text(res::kFindPrevious))),
      m_next(new QPushButton(Text(res::kFindNext))),
      m_all(new QPushButton(Text(res::kFindAll)))
{
    setWindowTitle(Text(res::kFindTitle));
    m_findCombo->setEditable(true);
    // What is typed never becomes an item, so an item's index stays its index in m_history.
    m_findCombo->setInsertPolicy(QComboBox::NoInsert);
    m_findCombo->setMaxVisibleItems(res::kFindHistory);
    // The line edit exists only once the combo box is editable, so this must follow setEditable.
    m_editFind = m_findCombo->lineEdit();
    m_error->setObjectName(QStringLiteral("patternError"));
    m_regexBox->setObjectName(QStringLiteral("regex"));
    m_findCombo->setObjectName(QStringLiteral("history"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->hide();
    m_editFind->setObjectName(QStringLiteral("findWhat"));
    m_editBinary->setObjectName(QStringLiteral("binary"));
    m_editFind->setMinimumWidth(m_editFind->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32);
    auto* cancel = new QPushButton(Text(res::kCancel));

    auto* grid = new QGridLayout(this);
    auto* findLabel = new QLabel(Text(res::kFindWhat));
    findLabel->setBuddy(m_editFind);
    auto* binaryLabel = new QLabel(Text(res::kFindBinary));
    binaryLabel->setBuddy(m_editBinary);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findCombo, 0, 1);
    grid->addWidget(binaryLabel, 1, 0);
    grid->addWidget(m_editBinary, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(m_caseBox);
    options->addWidget(m_regexBox);
    options->addStretch();
    grid->addLayout(options, 2, 0, 1, 2);
    grid->addWidget(m_error, 3, 0, 1, 3);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_all);
    buttons->addStretch();
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 0, 2, 3, 1);

    // Enter presses Next, the search users make most.
    m_next->setDefault(true);
    // An auto-default button takes Enter while it has the focus. With that off, Enter on Previous,
    // All or Cancel still presses Next.
    m_previous->setAutoDefault(false);
    m_all->setAutoDefault(false);
    m_all->setObjectName(QStringLiteral("findAll"));
    cancel->setAutoDefault(false);
    // Each call places its second widget right after its first, so the calls have to follow the
    // chain from front to back.
    setTabOrder(m_editFind, m_editBinary);
    setTabOrder(m_editBinary, m_previous);
    setTabOrder(m_previous, m_next);
    setTabOrder(m_next, m_all);
    setTabOrder(m_all, cancel);
    setTabOrder(cancel, m_caseBox);
    setTabOrder(m_caseBox, m_regexBox);

    // Both signals come from the user only: setText does not emit textEdited, and filling the
    // combo box does not emit activated. UpdateControls can therefore set the controls without
    // calling these slots.
    connect(m_editFind, &QLineEdit::textEdited, this, &CFindDlg::OnChangeFindWhat);
    connect(m_findCombo, &QComboBox::activated, this, &CFindDlg::TakeFromHistory);
    connect(m_next, &QPushButton::clicked, this, [this] { EndWith(cmd::IDC_FIND_NEXT); });
    connect(m_previous, &QPushButton::clicked, this, [this] { EndWith(cmd::IDC_FIND_PREVIOUS); });
    connect(m_all, &QPushButton::clicked, this, [this] { EndWith(cmd::IDC_FIND_ALL); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string CFindDlg::ToHexText(const std::string& bytes)
{
    // The leading colons reach the engine's function, which this member's name would otherwise
    // hide.
    return ::ToHexText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void CFindDlg::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the values are in place when the dialog
    // appears.
    UpdateControls();
    QDialog::showEvent(event);
}

void CFindDlg::UpdateControls()
{
    // The list is filled before the line: clearing the combo box empties its line, and the first
    // item added to an empty one becomes its text.
    m_findCombo->clear();
    for (const std::string& pattern : m_history)
        m_findCombo->addItem(QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())));
    // Must be set before TypedBytes is called below, which compares the line with it.
    m_given = m_strFind;
    m_editFind->setText(QString::fromUtf8(m_strFind.data(), static_cast<qsizetype>(m_strFind.size())));
    m_editFind->selectAll();
    m_caseBox->setChecked(m_bIgnoreCase != 0);
    m_regexBox->setChecked(m_bRegex != 0);
    m_error->hide();
    m_all->setVisible(m_bCanFindAll);
    m_editBinary->setText(QString::fromStdString(ToHexText(TypedBytes())));
    m_editFind->setFocus();
}

// The bytes the controls were filled with stand while the line shows them:
// they need not be UTF-8 (a selection's bytes). Whether the line was edited
// cannot tell: the history's completion sets its text, which clears the
// line's modified flag, when what was typed is one of the past patterns.
std::string CFindDlg::TypedBytes() const
{
    const QString text = m_editFind->text();
    // A given byte ff shows as the replacement character. While the line still shows just that,
    // the byte ff is returned; converting the text back would give ef bf bd instead.
    if (text == QString::fromUtf8(m_given.data(), static_cast<qsizetype>(m_given.size())))
        return m_given;
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// The Binary field follows every keystroke; what is typed into it is read
// back and not used.
void CFindDlg::OnChangeFindWhat()
{
    m_editBinary->setText(QString::fromStdString(ToHexText(TypedBytes())));
}

// Copies the controls into the members, the options as 0 or 1. It runs before the check, so a
// refused pattern is in the members too.
void CFindDlg::ReadControls()
{
    m_strBinary = m_editBinary->text().toStdString();
    m_strFind = TypedBytes();
    m_bIgnoreCase = m_caseBox->isChecked() ? 1 : 0;
    m_bRegex = m_regexBox->isChecked() ? 1 : 0;
}

void CFindDlg::TakeFromHistory(int index)
{
    // The items were added in the order of m_history, so the index serves for both; -1 and an
    // index past the end are ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_history.size())
        return;
    // With the entry's own bytes in m_given, TypedBytes returns them unchanged even when they are
    // not UTF-8.
    m_given = m_history[static_cast<size_t>(index)];
    m_editFind->setText(QString::fromUtf8(m_given.data(), static_cast<qsizetype>(m_given.size())));
    // setText emits no textEdited, so the Binary field is brought up to date by hand.
    OnChangeFindWhat();
}

// The way out for the three find buttons. Without an m_check the pattern is taken unchecked; with
// one, an error keeps the dialog open and gives the focus back to the text.
void CFindDlg::EndWith(int result)
{
    ReadControls();
    if (m_check) {
        if (const std::optional<std::string> error = m_check(m_strFind, m_bRegex != 0, m_bIgnoreCase != 0)) {
            m_error->setText(QString::fromUtf8(error->data(), static_cast<qsizetype>(error->size())));
            m_error->show();
            // The dialog grows to hold the message whole.
            adjustSize();
            m_editFind->setFocus();
            return;
        }
    }
    // The command becomes the dialog's result, which exec returns to its caller.
    done(result);
}

#include "view/FindDialog.h"

#include "res/CommandIds.h"
#include "res/Resources.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
} // namespace

CFindDlg::CFindDlg(QWidget* parent)
    : QDialog(parent),
      m_editFind(new QLineEdit),
      m_editBinary(new QLineEdit),
      m_caseBox(new QCheckBox(Text(res::kFindCaseInsensitive))),
      m_previous(new QPushButton(Text(res::kFindPrevious))),
      m_next(new QPushButton(Text(res::kFindNext)))
{
    setWindowTitle(Text(res::kFindTitle));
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
    grid->addWidget(m_editFind, 0, 1);
    grid->addWidget(binaryLabel, 1, 0);
    grid->addWidget(m_editBinary, 1, 1);
    grid->addWidget(m_caseBox, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addStretch();
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 0, 2, 3, 1);

    // Enter presses Next, the search users make most.
    m_next->setDefault(true);
    m_previous->setAutoDefault(false);
    cancel->setAutoDefault(false);
    setTabOrder(m_editFind, m_editBinary);
    setTabOrder(m_editBinary, m_previous);
    setTabOrder(m_previous, m_next);
    setTabOrder(m_next, cancel);
    setTabOrder(cancel, m_caseBox);

    connect(m_editFind, &QLineEdit::textEdited, this, &CFindDlg::OnChangeFindWhat);
    connect(m_next, &QPushButton::clicked, this, [this] { EndWith(cmd::IDC_FIND_NEXT); });
    connect(m_previous, &QPushButton::clicked, this, [this] { EndWith(cmd::IDC_FIND_PREVIOUS); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string CFindDlg::ToHexText(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    char pair[4];
    for (const char ch : bytes) {
        if (!text.empty())
            text += ' ';
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(static_cast<unsigned char>(ch)));
        text += pair;
    }
    return text;
}

void CFindDlg::showEvent(QShowEvent* event)
{
    UpdateControls();
    QDialog::showEvent(event);
}

void CFindDlg::UpdateControls()
{
    m_given = m_strFind;
    m_editFind->setText(QString::fromUtf8(m_strFind.data(), static_cast<qsizetype>(m_strFind.size())));
    m_editFind->setModified(false);
    m_editFind->selectAll();
    m_caseBox->setChecked(m_bIgnoreCase != 0);
    m_editBinary->setText(QString::fromStdString(ToHexText(TypedBytes())));
    m_editFind->setFocus();
}

std::string CFindDlg::TypedBytes() const
{
    if (!m_editFind->isModified())
        return m_given;
    const QByteArray utf8 = m_editFind->text().toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// The Binary field follows every keystroke; what is typed into it is read
// back and not used.
void CFindDlg::OnChangeFindWhat()
{
    m_editBinary->setText(QString::fromStdString(ToHexText(TypedBytes())));
}

void CFindDlg::ReadControls()
{
    m_strBinary = m_editBinary->text().toStdString();
    m_strFind = TypedBytes();
    m_bIgnoreCase = m_caseBox->isChecked() ? 1 : 0;
}

void CFindDlg::EndWith(int result)
{
    ReadControls();
    done(result);
}

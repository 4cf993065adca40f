/*
 * Asks for an offset as text and closes through OK only when the caller's m_check accepts that
 * text. Each showing loads the field from m_strOffset; OK writes the text back, passes it to
 * m_check as UTF-8, and either stores the number in m_nOffset or shows the message it got. The
 * caller must set m_check before OK can be pressed, since calling an empty std::function throws.
 */
#include "view/OffsetDialog.h"

#include "res/Resources.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

COffsetDlg::COffsetDlg(QWidget* parent) : QDialog(parent), m_editOffset(new QLineEdit), m_error(new QLabel)
{
    setWindowTitle(Text(res::kOffsetTitle));
    m_editOffset->setObjectName(QStringLiteral("offset"));
    m_error->setObjectName(QStringLiteral("offsetError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_error->hide();
    auto* label = new QLabel(Text(res::kOffsetLabel));
    label->setBuddy(m_editOffset);
    auto* ok = new QPushButton(Text(res::kOk));
    auto* cancel = new QPushButton(Text(res::kCancel));
    ok->setDefault(true);
    // Without this, Cancel would become the default button on getting the focus.
    cancel->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_editOffset, 1, 0);
    grid->addWidget(m_error, 2, 0, 1, 2);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(cancel, 1, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void COffsetDlg::showEvent(QShowEvent* event)
{
    m_editOffset->setText(m_strOffset);
    m_editOffset->selectAll();
    m_editOffset->setFocus();
    m_error->hide();
    QDialog::showEvent(event);
}

void COffsetDlg::accept()
{
    // The text is kept even when it is refused: after a failed OK and a Cancel, the next showing
    // starts with it, while m_nOffset keeps its earlier value.
    m_strOffset = m_editOffset->text();
    const QByteArray typed = m_strOffset.toUtf8();
    const auto checked = m_check(std::string(typed.constData(), static_cast<size_t>(typed.size())));
    if (const auto* why = std::get_if<std::string>(&checked)) {
        m_error->setText(QString::fromUtf8(why->data(), static_cast<qsizetype>(why->size())));
        m_error->show();
        // The dialog grows to hold the message whole.
        adjustSize();
        m_editOffset->selectAll();
        m_editOffset->setFocus();
        return;
    }
    m_nOffset = std::get<std::int64_t>(checked);
    QDialog::accept();
}

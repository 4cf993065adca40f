/*
 * Asks for a number as text: showing the dialog copies the members into the controls, and
 * accepting copies them back, while Cancel leaves the members alone. The text is turned into a
 * number only by NumberOf, which the caller applies.
 */
#include "view/GotoDialog.h"

#include "engine/LineNumberText.h"
#include "res/Resources.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
} // namespace

CGotoDlg::CGotoDlg(QWidget* parent) : QDialog(parent), m_editLine(new QLineEdit), m_label(new QLabel)
{
    setWindowTitle(Text(res::kGotoTitle));
    m_editLine->setObjectName(QStringLiteral("line"));
    auto* ok = new QPushButton(Text(res::kOk));
    auto* cancel = new QPushButton(Text(res::kCancel));
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_editLine, 1, 0);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(cancel, 1, 1);
    // accept is virtual, so this reaches the override below, which reads the text before closing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::int64_t CGotoDlg::NumberOf(const QString& text)
{
    // The view passed on points into these bytes, so they need a name that outlives the call.
    // "0x10" gives 16 and "010" gives 8.
    const QByteArray bytes = text.toUtf8();
    return ParseLineNumber(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void CGotoDlg::showEvent(QShowEvent* event)
{
    m_label->setText(m_strLabel);
    m_editLine->setText(m_strLine);
    m_editLine->selectAll();
    QDialog::showEvent(event);
}

void CGotoDlg::accept()
{
    m_strLabel = m_label->text();
    m_strLine = m_editLine->text();
    QDialog::accept();
}

/*
 * Shows a file's status as text and lets the tab size be edited. The caller fills the string
 * members, by SetFileStatus or directly, and m_nTabSize before showing the dialog. Becoming
 * visible copies them into the controls, so a later change to a member does not reach a dialog
 * already on screen. Only OK writes back, and only to m_nTabSize, which after Cancel still holds
 * the caller's value.
 */
#include "view/PropertiesDialog.h"

#include "platform/FileStatus.h"
#include "platform/TimeText.h"
#include "platform/qt/DisplayPath.h"
#include "res/Resources.h"
#include "view/ElidedLabel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
} // namespace

CPropertiesDlg::CPropertiesDlg(QWidget* parent)
    : QDialog(parent), m_editTabSize(new QLineEdit), m_path(new CElidedLabel), m_values{}
{
    setWindowTitle(Text(res::kPropertiesTitle));
    m_editTabSize->setObjectName(QStringLiteral("tabSize"));
    // Five digits' width in the field's own font plus 12 pixels; this limits the field on screen,
    // not the number of digits typed.
    m_editTabSize->setMaximumWidth(m_editTabSize->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // A long path is cut in the middle to the dialog's width, not the
    // dialog widened to the path's.
    m_path->setObjectName(QStringLiteral("path"));

    auto* group = new QGroupBox(Text(res::kPropertiesGroup));
    auto* rows = new QGridLayout(group);
    // Row i joins the caption kPropertiesRows[i] to m_values[i]. setVisible fills the values by
    // the same index, so the captions must stay in its order: size, created, modified, accessed,
    // attributes.
    for (int i = 0; i < 5; ++i) {
        rows->addWidget(new QLabel(Text(res::kPropertiesRows[i])), i, 0);
        m_values[i] = new QLabel;
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(m_values[i], i, 1);
    }
    rows->setColumnStretch(1, 1);

    auto* tabLabel = new QLabel(Text(res::kPropertiesTabSize));
    tabLabel->setBuddy(m_editTabSize);
    auto* tab = new QHBoxLayout;
    tab->addWidget(tabLabel);
    tab->addWidget(m_editTabSize);
    tab->addStretch();

    auto* ok = new QPushButton(Text(res::kOk));
    auto* cancel = new QPushButton(Text(res::kCancel));
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_path, 0, 0);
    grid->addWidget(group, 1, 0);
    grid->addLayout(tab, 2, 0);
    grid->addLayout(buttons, 0, 1, 3, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The tab size has the focus when the dialog opens.
    setTabOrder(m_editTabSize, ok);
    // Each call puts its second widget after its first, so the chain is built from front to back.
    setTabOrder(ok, cancel);
}

QString CPropertiesDlg::FormatTime(std::int64_t seconds)
{
    // These bytes are read in the locale's encoding, unlike the resource texts, which are UTF-8.
    return QString::fromLocal8Bit(QByteArray::fromStdString(FormatFileTime(seconds)));
}

QString CPropertiesDlg::AttributeText(unsigned attributes)
{
    QString text;
    // Words are joined in table order with no separator added here; a bit without a row adds
    // nothing, and 0 gives an empty text.
    for (const auto& [bit, word] : res::kAttributeWords)
        if (attributes & bit)
            text += Text(word);
    return text;
}

void CPropertiesDlg::SetFileStatus(const CFileStatus& status)
{
    // The path is bytes: bytes that are not UTF-8 show as escapes, not lost.
    m_strPath = DisplayPath(status.m_szFullName);
    m_strSize = QString::number(status.m_size);
    m_strAccessed = FormatTime(status.m_atime);
    m_strCreated = FormatTime(status.m_ctime);
    m_strModified = FormatTime(status.m_mtime);
    m_strAttributes = AttributeText(status.m_attribute);
}

// The texts go into the controls before the dialog takes its size and its
// place, so that both are those of what it shows.
void CPropertiesDlg::setVisible(bool visible)
{
    // A second setVisible(true) on an open dialog must not copy again, or it would overwrite a tab
    // size being typed.
    if (visible && !isVisible()) {
        m_path->SetWholeText(m_strPath);
        const QString values[] = {m_strSize, m_strCreated, m_strModified, m_strAccessed, m_strAttributes};
        for (int i = 0; i < 5; ++i)
            m_values[i]->setText(values[i]);
        m_editTabSize->setText(QString::number(m_nTabSize));
    }
    QDialog::setVisible(visible);
}

void CPropertiesDlg::showEvent(QShowEvent* event)
{
    // This runs inside QDialog::setVisible, after the field got its text, so the selection covers
    // the new number and typing replaces it.
    m_editTabSize->selectAll();
    m_editTabSize->setFocus();
    QDialog::showEvent(event);
}

void CPropertiesDlg::accept()
{
    bool whole = false;
    // Base 10 is fixed, so "010" is ten. An empty field, "4.5" or a number beyond int leaves whole
    // false.
    const int value = m_editTabSize->text().trimmed().toInt(&whole, 10);
    if (!whole) {
        QMessageBox::warning(this, windowTitle(), Text(res::kPropertiesNotAnInteger));
        m_editTabSize->setFocus();
        m_editTabSize->selectAll();
        return;
    }
    m_nTabSize = value;
    QDialog::accept();
}

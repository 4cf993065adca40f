/*
 * Builds a hidden strip of a label and a button, which Say shows or hides by its text. A click
 * only runs the callback; the strip stays up until Say gets an empty text.
 */
#include "view/ChangeBar.h"

#include "res/Resources.h"
#include "view/PaneColours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

CChangeBar::CChangeBar(std::function<void()> reload, QWidget* parent)
    : QFrame(parent), m_label(new QLabel(this)), m_button(new QPushButton(this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setAutoFillBackground(true);
    SetDark(false);
    const std::string_view reloadText = res::kDiskReload;
    m_button->setText(QString::fromUtf8(reloadText.data(), static_cast<qsizetype>(reloadText.size())));
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QPushButton::clicked, this, [reload = std::move(reload)] { reload(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button);
    hide();
}

void CChangeBar::Say(const QString& text)
{
    m_label->setText(text);
    setVisible(!text.isEmpty());
}

void CChangeBar::SetDark(bool dark)
{
    setPalette(PaneColours::NoticePalette(dark));
}

QString CChangeBar::Text() const
{
    // Goes by the bar's own hidden state, so a bar that was told to show gives its text even while
    // its window is not yet on screen.
    return isHidden() ? QString() : m_label->text();
}

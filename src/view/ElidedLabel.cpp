#include "view/ElidedLabel.h"

#include "res/Resources.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");
// The widest a label asks to be, and the narrowest it can be made, in
// average characters.
constexpr int kPreferredCharacters = 64;
constexpr int kLeastCharacters = 8;

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

} // namespace

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent)
{
    // A name is never markup, whatever it holds.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void CElidedLabel::SetWholeText(const QString& text)
{
    m_whole = text;
    setToolTip(text);
    Elide();
    updateGeometry();
}

QSize CElidedLabel::sizeHint() const
{
    const int whole = fontMetrics().horizontalAdvance(m_whole);
    const int preferred = fontMetrics().averageCharWidth() * kPreferredCharacters;
    const QMargins margins = contentsMargins();
    return {std::min(whole, preferred) + margins.left() + margins.right() + 2 * margin(), QLabel::sizeHint().height()};
}

QSize CElidedLabel::minimumSizeHint() const
{
    const int least = fontMetrics().averageCharWidth() * kLeastCharacters;
    const QMargins margins = contentsMargins();
    return {least + margins.left() + margins.right() + 2 * margin(), QLabel::minimumSizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

// The most characters that fit, half from the start and half from the end,
// found by bisection: fewer characters never take more room. A character
// made of two UTF-16 units is kept or cut whole.
void CElidedLabel::Elide()
{
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width() - 2 * margin();
    const qsizetype length = m_whole.size();
    m_cut = metrics.horizontalAdvance(m_whole) > width;
    if (!m_cut) {
        m_left = length;
        m_right = 0;
        if (text() != m_whole)
            setText(m_whole);
        return;
    }
    const auto split = [&](qsizetype kept) {
        qsizetype left = (kept + 1) / 2;
        qsizetype right = kept / 2;
        if (left > 0 && m_whole[left - 1].isHighSurrogate())
            --left;
        if (right > 0 && m_whole[length - right].isLowSurrogate())
            --right;
        return std::pair{left, right};
    };
    const auto shown = [&](qsizetype left, qsizetype right) {
        return m_whole.left(left) + kEllipsis + m_whole.right(right);
    };
    qsizetype fits = 0;
    qsizetype tooMany = length;
    while (tooMany - fits > 1) {
        const qsizetype kept = (fits + tooMany) / 2;
        const auto [left, right] = split(kept);
        (metrics.horizontalAdvance(shown(left, right)) <= width ? fits : tooMany) = kept;
    }
    std::tie(m_left, m_right) = split(fits);
    const QString elided = shown(m_left, m_right);
    if (text() != elided)
        setText(elided);
}

// Indexes up to the ellipsis are those of the whole text; the ellipsis
// stands for the characters between the two parts.
qsizetype CElidedLabel::WholeIndex(qsizetype shownIndex) const
{
    if (!m_cut || shownIndex <= m_left)
        return shownIndex;
    return m_whole.size() - m_right + (shownIndex - m_left - kEllipsis.size());
}

QString CElidedLabel::SelectedWholeText() const
{
    if (!hasSelectedText())
        return {};
    const qsizetype start = selectionStart();
    const qsizetype end = start + selectedText().size();
    const qsizetype from = WholeIndex(start);
    return m_whole.mid(from, WholeIndex(end) - from);
}

void CElidedLabel::CopySelection() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(SelectedWholeText());
}

void CElidedLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        setSelection(0, static_cast<int>(text().size()));
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A selection made with the mouse is also the X selection: the whole of it.
void CElidedLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::LeftButton && hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(SelectedWholeText(), QClipboard::Selection);
}

void CElidedLabel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(Text(res::kLabelCopy), this, &CElidedLabel::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelectedText());
    QAction* all =
        menu.addAction(Text(res::kLabelSelectAll), this, [this] { setSelection(0, static_cast<int>(text().size())); });
    all->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

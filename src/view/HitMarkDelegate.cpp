/*
 * Draws a row in layers: the style paints the cell without its text, then come the mark
 * backgrounds, the whole text, and the text once more in the mark colour, clipped to each mark.
 * Rows without marks are left to the base class.
 */
#include "view/HitMarkDelegate.h"

#include "view/MatchingLinesModel.h"
#include "view/PaneColours.h"

#include <QApplication>
#include <QPainter>

void CHitMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Each point is a range of the text: x is its first character, y its length.
    const auto marks = index.data(CMatchingLinesModel::kMarksRole).value<QList<QPoint>>();
    if (marks.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // With the text emptied, the style draws only the background, selection and focus, and no
    // second text lies under the marks.
    item.text.clear();
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    // Where the style would put the text, so the marks line up with it.
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    const QRect textRect = area.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(item.font);
    // The clip, font and pen set below must not reach the next cell, so the painter is restored at
    // the end.
    painter->save();
    painter->setClipRect(textRect);
    QList<QRect> marked;
    for (const QPoint& mark : marks) {
        // A mark (4, 3) starts after the width of the first 4 characters and is as wide as the
        // next 3.
        const int left = metrics.horizontalAdvance(text.left(mark.x()));
        const int width = metrics.horizontalAdvance(text.mid(mark.x(), mark.y()));
        marked.append(QRect(textRect.left() + left, textRect.top(), width, textRect.height()));
        painter->fillRect(marked.back(), PaneColours::HitMark(m_dark));
    }
    constexpr auto kAlign = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const bool selected = item.state & QStyle::State_Selected;
    painter->setFont(item.font);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, kAlign, text);
    // The table's text colour on the marks, also in a selected row.
    painter->setPen(PaneColours::HitMarkText(m_dark));
    for (const QRect& rect : marked) {
        // The full text is drawn from the same origin each time, so the letters fall exactly on
        // those already there. The intersection keeps a mark that runs past the cell inside it.
        painter->setClipRect(rect.intersected(textRect));
        painter->drawText(textRect, kAlign, text);
    }
    painter->restore();
}

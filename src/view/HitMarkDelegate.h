#pragma once

#include <QStyledItemDelegate>

// Paints a row's text with a background under each of its hits, which the
// model gives as CMatchingLinesModel::kMarksRole.
class CHitMarkDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The background of a hit: light yellow, apart from the view's red
    // current hit and green selection.
    static const QColor kMarkColour;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

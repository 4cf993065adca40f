#pragma once

#include <QStyledItemDelegate>

// Paints a row's text with a background under each of its hits, which the
// model gives as CMatchingLinesModel::kMarksRole.
class CHitMarkDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The background of a hit: the one the window draws its other hits in.
    static const QColor kMarkColour;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

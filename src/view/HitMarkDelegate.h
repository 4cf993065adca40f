#pragma once

#include <QStyledItemDelegate>

// Paints a row's text with a background under each of its hits, which the
// model gives as CMatchingLinesModel::kMarksRole.
class CHitMarkDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The marks in the light or the dark table's colours for the other hits.
    void SetDark(bool dark) { m_dark = dark; }
    [[nodiscard]] bool Dark() const { return m_dark; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_dark = false;
};

#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QRubberBand;

// The small box at the end of a scroll bar that splits a window: dragged out,
// it shows a line where the split will be and splits there when let go.
class CSplitBox final : public QWidget {
    Q_OBJECT
public:
    // Called on release with the position in `area`'s coordinates.
    using Split = std::function<void(int position)>;

    // A box for rows (above a vertical scroll bar) or for columns (left of a
    // horizontal one); `area` is the window the line is drawn across.
    CSplitBox(Qt::Orientation splits, QWidget* area, Split split);
    ~CSplitBox() override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] int PositionInArea(const QPoint& local) const;

    Qt::Orientation m_splits;
    QPointer<QWidget> m_area;
    Split m_split;
    QRubberBand* m_line = nullptr;
};

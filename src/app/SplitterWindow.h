#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CKeloView;
class CSplitBox;
class QSplitter;

// Up to two rows and two columns of views of one document. A split box above
// the vertical scroll bar and one left of the horizontal scroll bar split the
// window where they are dragged to; the bars between panes move, and a pane
// dragged below 10 pixels is removed, whichever side it is on.
class CSplitterWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumPane = 10;
    using ViewFactory = std::function<CKeloView*(QWidget* parent)>;

    CSplitterWindow(ViewFactory factory, QWidget* parent);

    [[nodiscard]] int Rows() const { return m_rows; }
    [[nodiscard]] int Columns() const { return m_columns; }
    // The panes, row by row.
    [[nodiscard]] std::vector<CKeloView*> Panes() const;
    // The pane that has the focus, or the one that had it last, or the first.
    [[nodiscard]] CKeloView* ActivePane() const;
    // The split boxes while they are shown: rows (vertical) and columns.
    [[nodiscard]] CSplitBox* RowSplitBox() const;
    [[nodiscard]] CSplitBox* ColumnSplitBox() const;

    // Splits into two rows and two columns at the middle.
    void SplitAll();
    // Splits into two rows at y, or two columns at x, in this window's
    // coordinates; nothing when a part would be narrower than 10 pixels.
    void SplitRowsAt(int y);
    void SplitColumnsAt(int x);
    // Moves the focus to the next (or previous) pane, round the panes.
    void CyclePane(int step);

private:
    [[nodiscard]] QSplitter* RowSplitter(int row) const;
    [[nodiscard]] QSplitter* MakeRow();
    void AddRow(int firstHeight);
    void AddColumn(int firstWidth);
    void RemoveRow(int row);
    void RemoveColumn(int column);
    void OnRowsMoved();
    void OnColumnsMoved(QSplitter* source);
    void PlaceSplitBoxes();

    ViewFactory m_factory;
    QSplitter* m_outer;
    int m_rows = 1;
    int m_columns = 1;
    bool m_adjusting = false;
    QPointer<CSplitBox> m_rowBox;
    QPointer<CSplitBox> m_columnBox;
};

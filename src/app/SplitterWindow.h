#pragma once

#include <QWidget>

#include <functional>

class CKeloView;
class QSplitter;

// Up to two rows and two columns of views of one document. Handles at the
// bottom and right edges work as split boxes: dragging one out makes new
// panes; a pane dragged below 10 pixels is removed again.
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
    // The pane that has the focus, or the first.
    [[nodiscard]] CKeloView* ActivePane() const;

    // Splits into two rows and two columns at the middle.
    void SplitAll();
    void SetRows(int rows);
    void SetColumns(int columns);
    // Moves the focus to the next (or previous) pane, round the panes.
    void CyclePane(int step);

private:
    void OnRowsMoved();
    void OnColumnsMoved(QSplitter* source);
    void Rebuild();
    [[nodiscard]] QSplitter* RowSplitter(int row) const;

    ViewFactory m_factory;
    QSplitter* m_outer;
    int m_rows = 1;
    int m_columns = 1;
    bool m_adjusting = false;
};

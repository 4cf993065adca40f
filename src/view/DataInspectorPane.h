#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class CKeloView;
class QLabel;
class QTableWidget;

// What the bytes at the active view's selection (or its top row) read as: a
// row per kind of value, each of which can be copied. While shown it looks at
// the view on a short timer and reads at most CDataInspector::kMaxBytes bytes
// a time; a paint of the view never waits for it.
class CDataInspectorPane final : public QWidget {
    Q_OBJECT
public:
    // The view to follow: the active one, or none.
    using Source = std::function<CKeloView*()>;
    static constexpr int kLookMs = 100;

    explicit CDataInspectorPane(Source source, QWidget* parent = nullptr);

    // Reads the bytes the view is at now; the rows change only when they do.
    // The pane takes the view's light or dark colours.
    void Refresh();
    // The focus into the table, on a row to copy; and back to the view, as
    // Escape in the table gives it.
    void EnterTable();
    void LeaveTable();
    [[nodiscard]] bool TableHasFocus() const;
    [[nodiscard]] bool Dark() const { return m_dark; }
    [[nodiscard]] QTableWidget& Table() const { return *m_table; }
    [[nodiscard]] QString Where() const;
    [[nodiscard]] QSize sizeHint() const override;
    // The values of the selected rows, one a line; with `all`, every row as
    // its name, a tab and its value.
    [[nodiscard]] QString CopiedText(bool all) const;
    void Copy(bool all) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRows(const std::string& bytes);
    void ShowMenu(const QPoint& at);

    Source m_source;
    QLabel* m_where;
    QTableWidget* m_table;
    QTimer m_look;
    // What the rows show: of which view, at which offset, from which bytes.
    struct Seen {
        const CKeloView* view = nullptr;
        std::int64_t offset = -1;
        bool selection = false;
        std::string bytes;
        bool operator==(const Seen&) const = default;
    };
    Seen m_seen;
    bool m_filled = false; // the rows and the label show m_seen
    bool m_dark = false;   // in the dark table's colours
};

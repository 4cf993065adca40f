#pragma once

#include "engine/MatchingLines.h"
#include "engine/SearchPattern.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class CHitMarkDelegate;
class CKeloView;
class CMatchingLinesModel;
class QLabel;
class QModelIndex;
class QToolButton;
class QTableView;

// The pane under a window's views that lists every line holding a hit of a
// view's pattern: a count over a list of rows (where, then the line's text
// with its hits marked). The scan runs on the GUI thread in slices of a few
// milliseconds, so the bytes cannot change under it and the rows come in as
// they are found. Enter or a double click on a row shows its first hit in
// the view as a search step would; Escape or the close button hides the pane
// and ends its list.
class CFindAllPane final : public QWidget {
    Q_OBJECT
public:
    // The scanning a slice does before the rows it found are shown.
    static constexpr int kSliceMs = 8;
    // The candidates scanned between looks at the clock.
    static constexpr std::int64_t kStepBudget = 256 << 10;

    explicit CFindAllPane(QWidget* parent = nullptr);
    ~CFindAllPane() override;

    // Lists the lines of the view's bytes holding a hit of its pattern with
    // its options, from the start forwards, in place of any list; the pane
    // shows. Why not when the pattern does not compile: nothing changes then.
    std::optional<std::string> Run(CKeloView& view);
    // Stops the scan, forgets the list and hides; the view takes the focus.
    void Close();
    [[nodiscard]] bool Scanning() const { return m_slice.isActive(); }
    [[nodiscard]] CKeloView* View() const { return m_view; }
    [[nodiscard]] CMatchingLinesModel& Model() const { return *m_model; }
    [[nodiscard]] QTableView& List() const { return *m_list; }
    [[nodiscard]] QString CountText() const;

signals:
    // The scan reached the end of the bytes, or stopped at a regular
    // expression too hard to match.
    void ScanEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pattern of a list, kept to list again when the bytes are replaced.
    struct Query {
        std::string text;
        PatternOptions options;
    };
    struct Compiled {
        CMatchingLines scan;
        CSearchPattern marker; // of the rows' hits
    };
    // The scan and the marker of the query, or why its pattern does not compile.
    [[nodiscard]] static std::variant<Compiled, std::string> Compile(const Query& query);
    // A new list of the view's bytes; the first slice runs at once.
    void Start(Compiled compiled);
    // Scans for kSliceMs, then shows the rows found.
    void Slice();
    void OnBytesChanged(bool grown);
    void GoTo(const QModelIndex& index);
    void Forget();
    void Tell();
    // In the light or dark colours of the view listed.
    void ShowDark(bool dark);

    CMatchingLinesModel* m_model;
    QLabel* m_count;
    QToolButton* m_close;
    QTableView* m_list;
    CHitMarkDelegate* m_marks;
    QTimer m_slice;
    QPointer<CKeloView> m_view;
    QMetaObject::Connection m_bytesWatch;
    QMetaObject::Connection m_viewGone;
    QMetaObject::Connection m_darkWatch;
    Query m_query;
    std::int64_t m_givenBack = 0; // pages before this were given back
    QString m_failure;            // why the scan stopped short
};

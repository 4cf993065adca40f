#pragma once

#include "engine/DisplayTypes.h"
#include "engine/MatchingLines.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>

class CFileDisplay;

// The lines of a window's bytes that hold a hit, as rows of two columns:
// where (the line number in Text and Wrap mode, the offset of the line's
// first hit in Raw and Hex mode) and the line's text. A row keeps only the
// offsets of its entry; its text is made when it is asked for, from the
// display's bytes as they are then, so a million rows cost a few int64 each.
class CMatchingLinesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { WhereColumn, TextColumn, ColumnCount };
    // The hits on a row's text: a QList<QPoint> of (first character, count).
    static constexpr int kMarksRole = Qt::UserRole;
    // The most bytes of a line a row shows.
    static constexpr std::int64_t kShownBytes = 400;

    explicit CMatchingLinesModel(QObject* parent = nullptr);
    ~CMatchingLinesModel() override;

    // A new list of the display's lines for the scan; `marker` marks the hits
    // on the rows' texts. No rows until Publish.
    void Start(const CFileDisplay& display, CMatchingLines scan, CSearchPattern marker);
    // No list: no rows, and the display is no longer looked at.
    void Clear();
    [[nodiscard]] bool HasScan() const { return m_scan.has_value(); }

    // Scans on over `budget` candidates of the display's bytes; whether the
    // scan has reached their end. Throws as CMatchingLines::Step does.
    bool Step(std::int64_t budget);
    // The lines found since the last call become rows.
    void Publish();
    // The display's bytes grew, the old ones their start: the scan goes on to
    // the new end, the rows found staying but those of the line the old end cut.
    void TakeGrowth();
    // The first candidate not scanned yet, and the length of the bytes scanned.
    [[nodiscard]] std::int64_t ScannedTo() const { return m_scan ? m_scan->ScannedTo() : 0; }
    [[nodiscard]] std::int64_t ScannedLength() const { return m_length; }
    // The window's mode or UTF-8 setting may have changed: the rows are asked again.
    void CheckLook();

    [[nodiscard]] const MatchingLine& Line(int row) const;
    // The text of the where column of an entry in the display's mode.
    [[nodiscard]] QString Where(const MatchingLine& line) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    // The shown text of a line and where its hits lie on it.
    struct ShownLine {
        QString text;
        QList<QPoint> marks;
    };
    [[nodiscard]] ShownLine Show(const MatchingLine& line) const;
    [[nodiscard]] bool ShowsLineNumbers() const;

    const CFileDisplay* m_display = nullptr;
    std::optional<CMatchingLines> m_scan;
    std::optional<CSearchPattern> m_marker;
    int m_rows = 0;
    std::int64_t m_length = 0; // of the bytes last scanned
    DisplayMode m_mode = DisplayMode::Raw;
    bool m_utf8 = false;
};

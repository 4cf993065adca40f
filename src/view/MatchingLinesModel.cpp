/*
 * Presents the results of an incremental search as a two-column table. Step advances the scan
 * without touching the rows, and Publish then announces the new lines to the attached views, so a
 * caller alternates the two after Start. m_rows is what the views have been told and may lag
 * behind the scan's own list. Texts and marks are built on request from the display's current
 * bytes.
 */
#include "view/MatchingLinesModel.h"

#include "engine/CharWidth.h"
#include "engine/FileDisplay.h"
#include "platform/GlyphTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

CMatchingLinesModel::CMatchingLinesModel(QObject* parent) : QAbstractTableModel(parent)
{
}

CMatchingLinesModel::~CMatchingLinesModel() = default;

// Keeps a pointer to the display but takes over the scan and marker, so the display must outlive
// the list or Clear must come first. Mode and UTF-8 flag are remembered for CheckLook to compare
// against.
void CMatchingLinesModel::Start(const CFileDisplay& display, CMatchingLines scan, CSearchPattern marker)
{
    beginResetModel();
    m_display = &display;
    m_scan.emplace(std::move(scan));
    m_marker.emplace(std::move(marker));
    m_rows = 0;
    m_length = 0;
    m_mode = display.m_nMode;
    m_utf8 = display.Utf8();
    endResetModel();
}

void CMatchingLinesModel::Clear()
{
    beginResetModel();
    m_display = nullptr;
    m_scan.reset();
    m_marker.reset();
    m_rows = 0;
    m_length = 0;
    endResetModel();
}

bool CMatchingLinesModel::Step(std::int64_t budget)
{
    // With nothing to scan this reports the end, so a loop that steps until true stops.
    if (!m_scan || !m_display)
        return true;
    // The length is read afresh for each slice and kept, because TakeGrowth needs the length the
    // last slice saw.
    m_length = m_display->m_nLength;
    return m_scan->Step(m_display->m_pData, m_length, budget);
}

void CMatchingLinesModel::Publish()
{
    if (!m_scan)
        return;
    // A list model counts its rows in int: lines past that stay unlisted.
    const auto found = static_cast<int>(
        std::min<size_t>(m_scan->Lines().size(), static_cast<size_t>(std::numeric_limits<int>::max())));
    // Without new lines the range passed to beginInsertRows would end before it starts.
    if (found <= m_rows)
        return;
    beginInsertRows({}, m_rows, found - 1);
    m_rows = found;
    endInsertRows();
}

void CMatchingLinesModel::TakeGrowth()
{
    if (!m_scan || !m_display)
        return;
    // m_length is still the old length here, so this must run before the next Step overwrites it.
    m_scan->Grown(m_display->m_pData, m_length);
    const auto kept = static_cast<int>(std::min<size_t>(m_scan->Lines().size(), static_cast<size_t>(m_rows)));
    // Lines the scan dropped can only be missing from the tail of the rows; with 10 rows and 9
    // lines kept, row 9 goes.
    if (kept < m_rows) {
        beginRemoveRows({}, kept, m_rows - 1);
        m_rows = kept;
        endRemoveRows();
    }
}

void CMatchingLinesModel::CheckLook()
{
    if (!m_display || (m_display->m_nMode == m_mode && m_display->Utf8() == m_utf8))
        return;
    m_mode = m_display->m_nMode;
    m_utf8 = m_display->Utf8();
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, ColumnCount - 1));
}

// The row is not checked: a scan must exist and the row must lie within its lines.
const MatchingLine& CMatchingLinesModel::Line(int row) const
{
    return m_scan->Lines()[static_cast<size_t>(row)];
}

int CMatchingLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CMatchingLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool CMatchingLinesModel::ShowsLineNumbers() const
{
    return m_mode == DisplayMode::Text || m_mode == DisplayMode::Wrap;
}

QString CMatchingLinesModel::Where(const MatchingLine& line) const
{
    if (ShowsLineNumbers())
        return QString::number(line.lineNumber);
    // An offset of 255 reads 0xff.
    return QStringLiteral("0x") + QString::number(line.hitOffset, 16);
}

QVariant CMatchingLinesModel::data(const QModelIndex& index, int role) const
{
    if (!m_display || !index.isValid() || index.row() >= m_rows)
        return {};
    const MatchingLine& line = Line(index.row());
    if (index.column() == WhereColumn) {
        if (role == Qt::DisplayRole)
            return Where(line);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::DisplayRole)
        return Show(line).text;
    if (role == kMarksRole)
        return QVariant::fromValue(Show(line).marks);
    return {};
}

// The bytes from the line's start to its line feed, cut at kShownBytes, each
// as the window draws it (a tab as a blank), or as UTF-8 characters where the
// window decodes them. The hits are found again over the shown bytes, with
// the whole of the bytes around them for their context.
CMatchingLinesModel::ShownLine CMatchingLinesModel::Show(const MatchingLine& line) const
{
    ShownLine shown;
    const unsigned char* data = m_display->m_pData;
    const std::int64_t length = m_display->m_nLength;
    if (!data || line.lineStart >= length)
        return shown; // rows of bytes that have gone are asked for no more once the list starts again
    const std::int64_t most = std::min(length - line.lineStart, kShownBytes);
    const void* feed = std::memchr(data + line.lineStart, '\n', static_cast<size_t>(most));
    const std::int64_t count = feed ? static_cast<const unsigned char*>(feed) - (data + line.lineStart) : most;
    // One extra entry stands for the end. In UTF-8, the bytes 61 E2 82 AC 62 give 0, 1, 1, 1, 2
    // and then 3. Positions count UTF-16 units, as QString does.
    const unsigned char* bytes = data + line.lineStart;
    // The character each byte is drawn in, for the marks.
    std::vector<int> characterOf(static_cast<size_t>(count) + 1);
    shown.text.reserve(static_cast<qsizetype>(count));
    for (std::int64_t at = 0; at < count;) {
        const auto here = static_cast<int>(shown.text.size());
        int taken = 1;
        char32_t cp = GlyphTable::CodePoint(bytes[at]);
        if (bytes[at] == '\t') {
            cp = U' ';
        } else if (m_utf8 && bytes[at] >= 0x80) {
            // Bytes that do not decode keep their single-byte glyph and advance by one.
            const CharWidth::Char ch = CharWidth::Decode(bytes + at, count - at);
            if (ch.length > 0) {
                cp = ch.cp;
                taken = ch.length;
            }
        }
        shown.text += QString::fromUcs4(&cp, 1);
        for (int i = 0; i < taken; ++i)
            characterOf[static_cast<size_t>(at + i)] = here;
        at += taken;
    }
    characterOf[static_cast<size_t>(count)] = static_cast<int>(shown.text.size());
    if (!m_marker || count == 0)
        return shown;
    const std::int64_t end = line.lineStart + count;
    for (std::int64_t at = line.lineStart; at < end;) {
        const SearchHit hit = m_marker->FindForward(data, length, at, end - 1);
        if (!hit.Found())
            break;
        // A hit may run past the cut: one of 5 bytes at byte 398 of a 400-byte text is marked over
        // its first 2 bytes.
        const std::int64_t hitEnd = std::min(hit.offset + hit.length, end);
        const int first = characterOf[static_cast<size_t>(hit.offset - line.lineStart)];
        const int last = characterOf[static_cast<size_t>(hitEnd - line.lineStart)];
        // A hit inside one multi-byte character has equal first and last, so it still marks one
        // position.
        shown.marks.append(QPoint(first, std::max(last - first, 1)));
        // Moving on by at least one byte keeps an empty hit from repeating forever.
        at = hit.offset + std::max<std::int64_t>(hit.length, 1);
    }
    return shown;
}

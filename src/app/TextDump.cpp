#include "app/TextDump.h"

#include "app/GridWindow.h"
#include "app/RowTextWriter.h"
#include "app/StreamFeedback.h"
#include "doc/KeloDoc.h"
#include "engine/FileDisplay.h"
#include "platform/TextGridDeviceContext.h"
#include "platform/UserFeedback.h"
#include "platform/ViewWindow.h"

#include <ostream>

namespace {

// Rows drawn per page of a whole-file dump, header row included.
constexpr int kPageRows = 257;

class Dumper {
public:
    Dumper(const CKeloDoc& doc, const DumpOptions& options, int rows)
        : m_window(options.cols, rows), m_grid(options.cols, rows), m_display(&m_window)
    {
        // That paint normalises the position; the rows come from the next.
        ApplyDumpOptions(m_display, doc, options, m_grid);
    }

    // Prints one screenful.
    void PrintScreen(std::ostream& out)
    {
        Draw();
        for (int r = 0; r < m_grid.Rows(); ++r)
            out << m_grid.RowText(r) << '\n';
    }

    // Prints the header and then every row of the file once, a page at a time.
    // Only the header is painted; the pages are laid out and the writer
    // formats their rows itself.
    void PrintWholeFile(std::ostream& out)
    {
        RowTextWriter writer(out, m_grid.Columns());
        Draw();
        writer.WriteLine(m_grid.RowText(0));
        std::int64_t lastLine = -1;
        std::int64_t printedTo = 0; // the data up to here is out
        for (;;) {
            // Laid out afresh, so that the columns hold no state from a paint.
            m_display.LayOutWindow(m_grid);
            const CLineLayout& layout = *m_display.m_pLayout;
            const CDisplayRow* last = nullptr;
            for (int r = 1; r < layout.m_nRows; ++r) {
                CDisplayRow& row = *layout.m_rows[static_cast<size_t>(r)];
                if (row.count == 0)
                    return; // past the end, or nothing more that fits
                // The last page starts no further down than the last top, so
                // it may begin with rows already out.
                if (row.offset - ShiftOf(layout) < printedTo)
                    continue;
                // A wrapped line continued from the last page shows no number
                // on the first row this page adds.
                const bool continued = !last && row.lineNumber != 0 && row.lineNumber == lastLine;
                writer.WriteRow(layout, row, continued ? layout.NumberColumnWidth() : 0);
                last = &row;
            }
            if (!last)
                return;
            lastLine = last->lineNumber;
            printedTo = last->offset + last->count - ShiftOf(layout);
            MoveTopAfter(*last, layout);
        }
    }

private:
    void Draw()
    {
        m_grid.Clear(0xFFFFFF);
        m_display.DrawWindow(m_grid);
    }

    // Byte rows start the shift later than their place in the grid.
    [[nodiscard]] std::int64_t ShiftOf(const CLineLayout& layout) const
    {
        const bool byteRows = m_display.m_nMode == DisplayMode::Raw || m_display.m_nMode == DisplayMode::Hex;
        return byteRows ? layout.m_nShift : 0;
    }

    // The next page starts with the row after `last`, wherever the position
    // was normalised to.
    void MoveTopAfter(const CDisplayRow& last, const CLineLayout& layout)
    {
        m_display.SetTop(last.offset + last.count - ShiftOf(layout));
    }

    CGridWindow m_window;
    CTextGridDeviceContext m_grid;
    CFileDisplay m_display;
};

} // namespace

void ApplyDumpOptions(CFileDisplay& display, const CKeloDoc& doc, const DumpOptions& options,
                      CTextGridDeviceContext& window)
{
    display.SetUtf8(options.utf8); // before the data: the mode is chosen with it
    display.SetData(doc.Data(), doc.Length(), doc.Status(), doc.LineFeeds());
    display.SetTabSize(options.tabSize);
    display.SetHideNulls(options.hideNulls);
    display.SetBytesPerRow(options.bytesPerRow);
    if (options.mode)
        display.SetMode(*options.mode);
    // Line numbers are drawn with the whole count of a mapped file, which is
    // waited for, so that the same file always dumps and prints the same.
    if (display.m_nMode == DisplayMode::Text || display.m_nMode == DisplayMode::Wrap)
        doc.AwaitLineCount();
    display.SetTop(options.top);
    window.Clear(0xFFFFFF);
    display.DrawWindow(window);
}

namespace {

void DumpDocument(const CKeloDoc& doc, const DumpOptions& options, std::ostream& out)
{
    Dumper dumper(doc, options, options.rows.value_or(kPageRows));
    if (options.rows)
        dumper.PrintScreen(out);
    else
        dumper.PrintWholeFile(out);
    out.flush();
}

} // namespace

int RunTextDump(const std::string& path, const DumpOptions& options, std::ostream& out, std::ostream& err)
{
    CStreamFeedback feedback(err);
    CKeloDoc doc(feedback);
    if (!doc.OnOpenDocument(path))
        return 1;
    DumpDocument(doc, options, out);
    return 0;
}

int RunStreamDump(int fd, const DumpOptions& options, std::ostream& out, std::ostream& err)
{
    CStreamFeedback feedback(err);
    CKeloDoc doc(feedback);
    if (!ReadWholeStream(doc, fd, feedback))
        return 1;
    DumpDocument(doc, options, out);
    return 0;
}

bool ReadWholeStream(CKeloDoc& doc, int fd, CUserFeedback& feedback)
{
    if (!doc.OpenStream(fd))
        return false;
    const CKeloDoc::StreamRead read = doc.ReadStream(true);
    if (read.error) {
        feedback.ReportLoadFailure(CKeloDoc::kStreamName, *read.error);
        return false;
    }
    return true;
}

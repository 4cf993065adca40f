/*
 * Prints a file display as a single page, either on a QPrinter or into a PDF file. Both ways end
 * in DrawPage, which needs a painter already begun on its target and ends it. The page layout
 * accepted in the setup dialog is held in one static value that PreparePrinter applies to later
 * printers.
 */
#include "print/PrintJob.h"

#include "engine/FileDisplay.h"
#include "platform/qt/FontFactory.h"
#include "platform/qt/OutputFileDevice.h"
#include "platform/qt/QtDeviceContext.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <optional>

namespace {

constexpr int kPrinterDotsPerInch = 600;

// The page setup chosen last, for the rest of the run.
std::optional<QPageLayout>& ChosenLayout()
{
    static std::optional<QPageLayout> layout;
    return layout;
}

// Draws the page on a painter begun on a printer or a PDF writer.
bool DrawPage(QPainter& painter, int resolution, const QPageLayout& layout, CFileDisplay& display,
              const PrintSettings& settings)
{
    CQtDeviceContext dc(painter);
    // The font is sized for the target's resolution, so the text keeps its physical size on any
    // device.
    dc.SelectFont(MakePointFont(settings.face, settings.tenthsOfPoint, resolution));
    const QRect area = layout.paintRectPixels(resolution);
    // Nothing reaches into the margins: the rows keep to the page's whole
    // cells, and a header longer than the page's width is cut at its edge.
    painter.setClipRect(QRect(0, 0, area.width(), area.height()));
    display.PrintPage(dc, Rect{0, 0, area.width() - 1, area.height() - 1}, settings.inColour);
    // The painter is ended here rather than by its destructor, so that the result can be reported.
    return painter.end();
}

} // namespace

void PreparePrinter(QPrinter& printer, const PrintSettings& settings)
{
    // The chosen layout carries an orientation of its own, so it is applied first and the one in
    // the settings afterwards; the other way round, the settings would be overwritten.
    if (ChosenLayout())
        printer.setPageLayout(*ChosenLayout());
    printer.setResolution(kPrinterDotsPerInch);
    SetOrientation(printer, settings.landscape);
}

void SetOrientation(QPrinter& printer, bool landscape)
{
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrintsPageOne(const QPrinter& printer)
{
    // There is only page one, so a range of 2 to 3 leaves nothing to print, while anything other
    // than a page range includes it.
    return printer.printRange() != QPrinter::PageRange || printer.fromPage() <= 1;
}

bool PrintDisplayPage(QPrinter& printer, CFileDisplay& display, const PrintSettings& settings)
{
    // False means that nothing was printed, whether page one was not asked for or the painter
    // could not begin or end.
    if (!PrintsPageOne(printer))
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    return DrawPage(painter, printer.resolution(), printer.pageLayout(), display, settings);
}

bool WritesPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

std::optional<std::string> WritePdfPage(const std::string& name, const QPrinter& printer, CFileDisplay& display,
                                        const PrintSettings& settings)
{
    auto opened = COutputFile::Open(name, display.m_status.m_szFullName);
    if (!opened.file)
        return opened.error;
    {
        // The block destroys the painter, the writer and the device, in that order, before Commit:
        // the writer may still write through the device, and the device refers to the file.
        COutputFileDevice device(*opened.file);
        QPdfWriter writer(&device);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        QPainter painter;
        // Returning here skips Commit; the text returned is the cause of the failure.
        if (!painter.begin(&writer) || !DrawPage(painter, writer.resolution(), writer.pageLayout(), display, settings))
            return "the page could not be drawn";
    }
    return opened.file->Commit();
}

void RunPrintSetup(QWidget* parent)
{
    // This printer only carries the layout into the dialog and back; nothing is printed on it.
    QPrinter printer;
    if (ChosenLayout())
        printer.setPageLayout(*ChosenLayout());
    QPageSetupDialog dialog(&printer, parent);
    // A cancelled dialog leaves the earlier choice as it was.
    if (dialog.exec() == QDialog::Accepted)
        ChosenLayout() = printer.pageLayout();
}

#include "print/PrintJob.h"

#include "engine/FileDisplay.h"
#include "platform/FontFactory.h"
#include "platform/QtDeviceContext.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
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

} // namespace

void PreparePrinter(QPrinter& printer, const PrintSettings& settings)
{
    if (ChosenLayout())
        printer.setPageLayout(*ChosenLayout());
    printer.setResolution(kPrinterDotsPerInch);
    SetOrientation(printer, settings.landscape);
}

void SetOrientation(QPrinter& printer, bool landscape)
{
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrintDisplayPage(QPrinter& printer, CFileDisplay& display, const PrintSettings& settings)
{
    // Only page 1 exists: a range without it prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 1)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    CQtDeviceContext dc(painter);
    dc.SelectFont(MakePointFont(settings.face, settings.tenthsOfPoint, printer.resolution()));
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    display.PrintPage(dc, Rect{0, 0, area.width() - 1, area.height() - 1}, settings.inColour);
    return painter.end();
}

void RunPrintSetup(QWidget* parent)
{
    QPrinter printer;
    if (ChosenLayout())
        printer.setPageLayout(*ChosenLayout());
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        ChosenLayout() = printer.pageLayout();
}

#pragma once

#include <QString>

#include <optional>
#include <string>

class CFileDisplay;
class QPageSetupDialog;
class QPrinter;
class QWidget;

// How a view prints: its printer font and its two flags.
struct PrintSettings {
    QString face = QStringLiteral("Courier");
    int tenthsOfPoint = 100;
    bool landscape = false;
    bool inColour = false;
};

// Sets the printer up as every page of Kelo wants it: the page setup chosen
// last, the orientation of the settings, and 600 dots per inch where the
// printer takes it.
void PreparePrinter(QPrinter& printer, const PrintSettings& settings);
// The orientation the view's flag asks for, whatever a dialog chose.
void SetOrientation(QPrinter& printer, bool landscape);

// Whether the pages the printer is set to print include page 1, the only one.
[[nodiscard]] bool PrintsPageOne(const QPrinter& printer);
// Prints the one page of the display on a printer: false when nothing was
// printed (the printer's page range leaves out page 1, or printing could not
// start). A PDF file is written by WritePdfPage.
bool PrintDisplayPage(QPrinter& printer, CFileDisplay& display, const PrintSettings& settings);

// Whether the printer is set to write a PDF file (the print dialog's "Print
// to File"), which WritePdfPage writes in its place.
[[nodiscard]] bool WritesPdfFile(const QPrinter& printer);
// Writes the one page of the display as a PDF file `name`, laid out as the
// printer's pages. The file is complete or not there, and never the file the
// display shows (COutputFile): the cause when it could not be written.
[[nodiscard]] std::optional<std::string> WritePdfPage(const std::string& name, const QPrinter& printer,
                                                      CFileDisplay& display, const PrintSettings& settings);

// Print Setup: the page setup dialog of the default printer, whose choice
// later print jobs start from.
void RunPrintSetup(QWidget* parent);

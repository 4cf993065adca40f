#pragma once

#include <QString>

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

// Prints the one page of the display: false when nothing was printed (the
// printer's page range leaves out page 1, or printing could not start).
bool PrintDisplayPage(QPrinter& printer, CFileDisplay& display, const PrintSettings& settings);

// Print Setup: the page setup dialog of the default printer, whose choice
// later print jobs start from.
void RunPrintSetup(QWidget* parent);

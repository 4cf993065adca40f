#include "app/PrintMain.h"

#include "app/GridWindow.h"
#include "app/HeldQtMessages.h"
#include "app/StreamFeedback.h"
#include "app/TextDump.h"
#include "doc/KeloDoc.h"
#include "engine/FileDisplay.h"
#include "platform/EscapedText.h"
#include "platform/TextGridDeviceContext.h"
#include "print/PrintJob.h"
#include "view/ViewDefaults.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <clocale>
#include <iostream>

#include <unistd.h>

namespace {

// The rows of the window the page is printed from.
constexpr int kWindowRows = 25;

// Points the printer at the switch's printer; false with a message when there
// is none. A PDF file only takes the printer's page layout for PDF.
bool ChooseTarget(QPrinter& printer, const PrintOptions& options)
{
    switch (options.target) {
    case PrintOptions::Target::Pdf:
        printer.setOutputFormat(QPrinter::PdfFormat);
        return true;
    case PrintOptions::Target::Named: {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(options.name));
        if (info.isNull()) {
            std::cerr << "kelo: there is no printer named " << EscapedText(options.name) << '\n';
            return false;
        }
        printer.setPrinterName(info.printerName());
        return true;
    }
    case PrintOptions::Target::Default:
        break;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        std::cerr << "kelo: no printer is installed; 'kelo --print-pdf OUT.pdf FILE' writes the page to a PDF file\n";
        return false;
    }
    printer.setPrinterName(info.printerName());
    return true;
}

// Prints the page: the exit status.
int PrintPage(int argc, char** argv, const CommandLine& line)
{
    // A page needs no display, and one that is set but cannot be reached
    // would end the program inside Qt.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_ALL, "");

    CStreamFeedback feedback(std::cerr);
    CKeloDoc doc(feedback);
    const bool loaded =
        line.standardInput ? ReadWholeStream(doc, STDIN_FILENO, feedback) : doc.OnOpenDocument(line.files.front());
    if (!loaded)
        return 1;
    // The page starts where a window of the dump's size would have its top.
    CGridWindow window(line.dump.cols, kWindowRows);
    CTextGridDeviceContext grid(line.dump.cols, kWindowRows);
    CFileDisplay display(&window);
    ApplyDumpOptions(display, doc, line.dump, grid);

    const ViewDefaults defaults;
    const PrintSettings settings{defaults.m_strPrinterFace, defaults.m_nPrinterSize, line.print.landscape,
                                 line.print.inColour};
    QPrinter printer(QPrinter::HighResolution);
    if (!ChooseTarget(printer, line.print))
        return 1;
    PreparePrinter(printer, settings);
    if (line.print.target == PrintOptions::Target::Pdf) {
        // The name is bytes, which a QString may not keep: it goes to the
        // output file as it came.
        if (const auto cause = WritePdfPage(line.print.name, printer, display, settings)) {
            std::cerr << "kelo: cannot write " << EscapedText(line.print.name) << ": " << *cause << '\n';
            return 1;
        }
        return 0;
    }
    if (!PrintDisplayPage(printer, display, settings)) {
        std::cerr << "kelo: cannot print on " << EscapedText(printer.printerName().toStdString()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int RunPrint(int argc, char** argv, const CommandLine& line)
{
    // From before Qt starts until it has gone: starting, it may warn of what
    // it does not need here (no XDG_RUNTIME_DIR, say).
    HeldQtMessages qtMessages;
    const int status = PrintPage(argc, argv, line);
    if (status != 0)
        qtMessages.Release(std::cerr);
    return status;
}

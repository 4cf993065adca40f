#include "app/PrintMain.h"

#include "app/GridWindow.h"
#include "app/StreamFeedback.h"
#include "app/ViewerMain.h"
#include "doc/KeloDoc.h"
#include "engine/FileDisplay.h"
#include "engine/LineStepping.h"
#include "platform/EscapedText.h"
#include "print/PrintJob.h"
#include "view/ViewDefaults.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <iostream>

namespace {

// Points the printer at the switch's target; false with a message when there
// is none.
bool ChooseTarget(QPrinter& printer, const PrintOptions& options, int& output)
{
    switch (options.target) {
    case PrintOptions::Target::Pdf: {
        // The name is bytes, which a QString may not keep: Qt writes through
        // a descriptor of the file opened here under its real name.
        output = ::open(options.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (output < 0) {
            std::cerr << "kelo: cannot write " << EscapedText(options.name) << ": " << std::strerror(errno) << '\n';
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(output));
        return true;
    }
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

} // namespace

int RunPrint(int argc, char** argv, const CommandLine& line)
{
    if (!HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_ALL, "");

    StreamFeedback feedback(std::cerr);
    CKeloDoc doc(feedback);
    if (!doc.OnOpenDocument(line.files.front()))
        return 1;
    GridWindow window(line.dump.cols, 25);
    CFileDisplay display(&window);
    display.SetUtf8(line.dump.utf8);
    display.SetData(doc.Data(), doc.Length(), doc.Status(), doc.LineFeeds());
    if (line.dump.mode)
        display.m_nMode = *line.dump.mode;
    display.m_nTabSize = line.dump.tabSize;
    display.SetHideNulls(line.dump.hideNulls);
    display.m_pos.nOffset = std::clamp(line.dump.top, 0, doc.Length());
    display.m_pos.nLine = LineNumberAt(doc.Data(), doc.Length(), display.m_pos.nOffset);

    const ViewDefaults defaults;
    const PrintSettings settings{defaults.m_strPrinterFace, defaults.m_nPrinterSize, line.print.landscape,
                                 line.print.inColour};
    QPrinter printer(QPrinter::HighResolution);
    int output = -1;
    const bool chosen = ChooseTarget(printer, line.print, output);
    const auto closeOutput = qScopeGuard([output] {
        if (output >= 0)
            ::close(output);
    });
    if (!chosen)
        return 1;
    PreparePrinter(printer, settings);
    if (!PrintDisplayPage(printer, display, settings)) {
        if (output >= 0)
            ::unlink(line.print.name.c_str()); // no half-written page stays behind
        std::cerr << "kelo: cannot print on "
                  << EscapedText(line.print.target == PrintOptions::Target::Pdf ? line.print.name
                                                                                 : printer.printerName().toStdString())
                  << '\n';
        return 1;
    }
    return 0;
}

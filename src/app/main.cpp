#include "app/CommandLine.h"
#include "app/FindMain.h"
#include "app/PrintMain.h"
#include "app/TextDump.h"
#include "app/ViewerMain.h"
#include "platform/EscapedText.h"

#include <QCoreApplication>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int RunWithoutDisplay(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::Action::Help:
        std::cout << CommandLine::HelpText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << VersionText() << '\n';
        return 0;
    case CommandLine::Action::Dump:
        if (line.standardInput)
            return RunStreamDump(STDIN_FILENO, line.dump, std::cout, std::cerr);
        return RunTextDump(line.files.front(), line.dump, std::cout, std::cerr);
    case CommandLine::Action::Find:
        if (line.standardInput)
            return RunStreamFind(STDIN_FILENO, line.find, std::cout, std::cerr);
        return RunFind(line.files.front(), line.find, std::cout, std::cerr);
    case CommandLine::Action::UsageError:
        // The message may quote what was typed, control bytes and all.
        std::cerr << "kelo: " << EscapedText(line.error) << '\n' << CommandLine::UsageText();
        return 2;
    case CommandLine::Action::Open:
    case CommandLine::Action::Print:
        break;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A file size limit fails the write that passes it, and every write Kelo
    // makes is checked and reported, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // The arguments' bytes, before Qt sees them.
    const std::vector<std::string> arguments(argv, argv + argc);
    CommandLine line;
    {
        // Parsing needs no display; the window system starts only for the viewer.
        QCoreApplication parsing(argc, argv);
        line = CommandLine::Parse(arguments, InputGivesData(STDIN_FILENO));
    }
    if (line.action == CommandLine::Action::Print)
        return RunPrint(argc, argv, line);
    if (line.action != CommandLine::Action::Open)
        return RunWithoutDisplay(line);
    return RunViewer(argc, argv, line);
}

#include "app/CommandLine.h"
#include "app/TextDump.h"

#include <QCoreApplication>

#include <iostream>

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
        return RunTextDump(line.files.front(), line.dump, std::cout, std::cerr);
    case CommandLine::Action::UsageError:
        std::cerr << "kelo: " << line.error << '\n' << CommandLine::UsageText();
        return 2;
    case CommandLine::Action::Open:
        break;
    }
    std::cerr << "kelo: the viewer is not built yet\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const CommandLine line = CommandLine::Parse(QCoreApplication::arguments());
    return RunWithoutDisplay(line);
}

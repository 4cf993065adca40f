#pragma once

#include "app/TextDump.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct CommandLine {
    enum class Action { Open, Dump, Help, Version, UsageError };

    Action action = Action::Open;
    std::vector<std::string> files;
    bool newInstance = false;
    DumpOptions dump;
    std::string error; // for UsageError

    [[nodiscard]] static CommandLine Parse(const QStringList& arguments);
    [[nodiscard]] static std::string HelpText();
    [[nodiscard]] static std::string UsageText();
};

// Whether the arguments ask for something that needs no display (a dump,
// help, the version, or a usage error), so that no window system is started.
[[nodiscard]] bool RunsWithoutDisplay(int argc, char** argv);

// "Kelo Version 1.0 0e26".
[[nodiscard]] const char* VersionText();

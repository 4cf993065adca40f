#pragma once

#include "app/TextDump.h"

#include <optional>
#include <string>
#include <vector>

// Where a print switch sends its page, and how it prints it.
struct PrintOptions {
    enum class Target { Default, Named, Pdf };
    Target target = Target::Default;
    std::string name; // the printer, or the PDF file
    bool landscape = false;
    bool inColour = false;
};

// What the command line asks for.
struct CommandLine {
    enum class Action { Open, Dump, Print, Help, Version, UsageError };

    Action action = Action::Open;
    std::vector<std::string> files;
    bool newInstance = false;
    DumpOptions dump; // the window options of a dump or a print
    PrintOptions print;
    std::string error; // for UsageError

    // The arguments as the program got them (the program's name first). File
    // names and other values keep their bytes, which need not be UTF-8.
    [[nodiscard]] static CommandLine Parse(const std::vector<std::string>& arguments);
    [[nodiscard]] static std::string HelpText();
    [[nodiscard]] static std::string UsageText();
};

// "Kelo Version 1.0 0e26".
[[nodiscard]] const char* VersionText();

#pragma once

#include "app/FindMain.h"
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
    enum class Action { Open, Dump, Find, Print, Help, Version, UsageError };

    // The file name that stands for standard input; a file of that name is
    // reached as "./-".
    static constexpr const char* kStandardInput = "-";

    Action action = Action::Open;
    std::vector<std::string> files; // never kStandardInput: that sets standardInput
    // Whether standard input is read: named as "-", or, for a window, given
    // as a pipe or a file while no file is named.
    bool standardInput = false;
    bool newInstance = false;
    DumpOptions dump; // the window options of a dump or a print
    PrintOptions print;
    FindOptions find;
    std::string error; // for UsageError

    // The arguments as the program got them (the program's name first). File
    // names and other values keep their bytes, which need not be UTF-8.
    // inputGivesData says that standard input brings bytes of its own
    // (InputGivesData), which a window then shows when no file is named.
    [[nodiscard]] static CommandLine Parse(const std::vector<std::string>& arguments, bool inputGivesData = false);
    [[nodiscard]] static std::string HelpText();
    [[nodiscard]] static std::string UsageText();
};

// Whether the descriptor brings bytes of its own: a pipe, or a file that a
// redirection put there. Not a terminal, and not the /dev/null (a device) or
// the socket that a desktop launcher or a service manager gives a program
// started without a command line behind it.
[[nodiscard]] bool InputGivesData(int fd);

// "Kelo Version 1.0 0e26".
[[nodiscard]] const char* VersionText();

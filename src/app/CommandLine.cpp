/*
 * Turns the program's arguments into one CommandLine that says what to do and with which files and
 * settings. Parse converts the arguments to text, lets Qt split them into options and file names,
 * and hands over to ParseFind, ParsePrint or ParseWindow, or fills in the request for a window
 * itself. An option that does not suit the chosen action is mostly refused rather than ignored.
 * Errors are not thrown or printed: they come back as a CommandLine whose action is UsageError, so
 * a caller must look at the action before anything else.
 */
#include "app/CommandLine.h"

#include "app/ArgumentText.h"
#include "engine/BytesPerRow.h"

#include <QCommandLineParser>

#include <algorithm>
#include <limits>

#include <sys/stat.h>

#include <unistd.h>

namespace {

const char* const kVersion = "Kelo Version 1.0 0e26";

// Compares with ASCII ranges, so digits of other scripts do not count as hexadecimal.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Decimal with an optional sign, or 0x and hexadecimal digits only (no sign
// or blank after the 0x); blanks around the number are let be.
std::optional<long long> ParseInteger(const QString& given)
{
    const QString text = given.trimmed();
    bool ok = false;
    long long value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        // toLongLong would accept a sign, so the digits are checked first: 0x-5 leaves ok false. A
        // bare 0x passes this check, since all_of holds for no characters, but toLongLong then
        // fails on the empty text.
        if (std::all_of(digits.begin(), digits.end(), IsHexDigit))
            value = digits.toLongLong(&ok, 16);
    } else {
        value = text.toLongLong(&ok, 10);
    }
    // A number too large for long long also ends here: 0x8000000000000000 is refused, not wrapped
    // to a negative one.
    if (!ok)
        return std::nullopt;
    return value;
}

// The options as objects, used both to set up the parser and to ask it what was given, so a name
// is spelled in one place. Messages take an option's name from here too, which is why the order of
// names matters where there are two: constFirst gives "in-colour".
struct Options {
    QCommandLineOption dump{"dump", "Print what a window would show of FILE, as text."};
    QCommandLineOption mode{"mode", "Display mode of the dump: raw, hex, text or wrap.", "mode"};
    QCommandLineOption cols{"cols", "Character columns of the dump (default 80).", "N"};
    QCommandLineOption rows{"rows", "Screen rows of the dump, header included (default: the whole file).", "N"};
    QCommandLineOption top{"top", "Offset of the top row of the dump (default 0).", "OFFSET"};
    QCommandLineOption tab{"tab", "Tab size of the dump (default 8).", "N"};
    QCommandLineOption bytesPerRow{"bytes-per-row", "Bytes of a Raw or Hex row: 8, 16 or 32.", "N"};
    QCommandLineOption hideNulls{"hide-nulls", "Draw NUL bytes as blanks in the dump."};
    QCommandLineOption utf8{"utf8", "Show text as UTF-8 characters in Text and Wrap mode."};
    QCommandLineOption newInstance{"new-instance", "Start a Kelo of its own instead of using the running one."};
    QCommandLineOption print{"print", "Print page 1 of FILE on the default printer."};
    QCommandLineOption printTo{"print-to", "Print page 1 of FILE on the printer.", "PRINTER"};
    QCommandLineOption printPdf{"print-pdf", "Write page 1 of FILE to a PDF file.", "OUT.pdf"};
    QCommandLineOption landscape{"landscape", "Print in landscape."};
    QCommandLineOption inColour{{"in-colour", "in-color"}, "Print the backgrounds in colour."};
    QCommandLineOption find{"find", "Print the offset, line and length of every hit of PATTERN in FILE.", "PATTERN"};
    QCommandLineOption hex{"hex", "PATTERN of --find is hex bytes."};
    QCommandLineOption regex{"regex", "PATTERN of --find is a regular expression."};
    QCommandLineOption ignoreCase{"ignore-case", "Letters of --find's PATTERN match in either case."};
    QCommandLineOption count{"count", "Print the number of --find's hits only."};
    QCommandLineOption help{{"h", "help"}, "Show this help."};
    QCommandLineOption version{{"v", "version"}, "Show the version."};

    void AddTo(QCommandLineParser& parser)
    {
        // Makes -dump mean --dump; Qt would otherwise read it as the short options d, u, m and p.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // A new option must be added to this list as well: one that is only declared above is
        // unknown to the parser, and giving it is a usage error.
        for (const auto* o :
             {&dump, &mode,        &cols,       &rows,    &top,      &tab,       &bytesPerRow, &hideNulls,
              &utf8, &newInstance, &print,      &printTo, &printPdf, &landscape, &inColour,    &find,
              &hex,  &regex,       &ignoreCase, &count,   &help,     &version})
            parser.addOption(*o);
    }
};

// Starts from a fresh CommandLine, so nothing of a half-filled one leaks into the result.
CommandLine UsageError(const std::string& message)
{
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = message;
    return line;
}

// Reads an integer option within [low, high]; false with an error otherwise.
bool ReadBounded(const QCommandLineParser& parser, const QCommandLineOption& option, long long low, long long high,
                 long long& value, std::string& error)
{
    // An absent option is a success that leaves value alone, so the caller's default stands.
    if (!parser.isSet(option))
        return true;
    const QString text = parser.value(option);
    const auto parsed = ParseInteger(text);
    // The empty result is tested first, as *parsed may be read only when there is a number. For
    // --tab, with limits 0 and 1000000, the inputs abc, -1 and 1000001 all get the same message.
    if (!parsed || *parsed < low || *parsed > high) {
        error = "--" + option.names().constLast().toStdString() + " takes a number from " + std::to_string(low) +
                " to " + std::to_string(high) + ", not '" + ArgumentBytes(text) + "'";
        return false;
    }
    value = *parsed;
    return true;
}

// The case of the letters does not matter, but blanks do: HEX is accepted, " hex" is not.
std::optional<DisplayMode> ModeNamed(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("raw"))
        return DisplayMode::Raw;
    if (n == QLatin1String("hex"))
        return DisplayMode::Hex;
    if (n == QLatin1String("text"))
        return DisplayMode::Text;
    if (n == QLatin1String("wrap"))
        return DisplayMode::Wrap;
    return std::nullopt;
}

// Reads --bytes-per-row into bytesPerRow: one of the fixed widths, or an error.
bool ReadBytesPerRow(const QCommandLineParser& parser, const Options& o, int& bytesPerRow, std::string& error)
{
    if (!parser.isSet(o.bytesPerRow))
        return true;
    const QString text = parser.value(o.bytesPerRow);
    const auto parsed = ParseInteger(text);
    // The window's Fit to Window (0) is what leaving the option out gives.
    const bool fixed = parsed && *parsed > 0 && *parsed <= BytesPerRow::kFixed.back() &&
                       BytesPerRow::IsValid(static_cast<int>(*parsed));
    if (!fixed) {
        error = "--bytes-per-row takes 8, 16 or 32, not '" + ArgumentBytes(text) + "'";
        return false;
    }
    bytesPerRow = static_cast<int>(*parsed);
    return true;
}

// The window options of a dump or a print: the grid of a dump (columns and
// rows) has no meaning on a page.
CommandLine ParseWindow(const QCommandLineParser& parser, const Options& o, CommandLine::Action action,
                        const std::string& what)
{
    CommandLine line;
    line.action = action;
    // What is left after the options and their values; a lone - is among these, as Qt does not
    // take it for an option.
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return UsageError(what + " takes exactly one FILE");
    const std::string file = ArgumentBytes(files.front());
    // Only the exact name - means standard input, so ./- goes on as an ordinary file name.
    if (file == CommandLine::kStandardInput)
        line.standardInput = true;
    else
        line.files.push_back(file);
    if (parser.isSet(o.mode)) {
        // An unknown name gives an empty mode, which the next test turns into an error. Without
        // --mode the field keeps its default.
        line.dump.mode = ModeNamed(parser.value(o.mode));
        if (!line.dump.mode)
            return UsageError("--mode takes raw, hex, text or wrap, not '" + ArgumentBytes(parser.value(o.mode)) + "'");
    }
    // The action decides which options are out of place: a page refuses --cols and --rows, a dump
    // refuses --landscape and --in-colour.
    const bool page = action == CommandLine::Action::Print;
    for (const auto* gridOnly : {&o.cols, &o.rows})
        if (page && parser.isSet(*gridOnly))
            return UsageError("--" + gridOnly->names().constLast().toStdString() + " belongs with --dump, not " + what);
    for (const auto* pageOnly : {&o.landscape, &o.inColour})
        if (!page && parser.isSet(*pageOnly))
            return UsageError("--" + pageOnly->names().constFirst().toStdString() + " belongs with a print switch");
    // These carry the defaults in and the results out, in the one type ReadBounded writes. The 0
    // of rows is no default; it is not copied unless --rows was given.
    long long cols = line.dump.cols, rows = 0, top = 0, tab = line.dump.tabSize;
    std::string error;
    // The chain stops at the first failure, so error describes the first bad option in this order.
    // The upper limits of cols, rows and tab are at most 1000000, which is why the casts to int
    // below lose nothing; top may use the whole range of long long.
    if (!ReadBounded(parser, o.cols, 1, 100000, cols, error) || !ReadBounded(parser, o.rows, 1, 1000000, rows, error) ||
        !ReadBounded(parser, o.top, 0, std::numeric_limits<long long>::max(), top, error) ||
        !ReadBounded(parser, o.tab, 0, 1000000, tab, error) ||
        !ReadBytesPerRow(parser, o, line.dump.bytesPerRow, error))
        return UsageError(error);
    line.dump.cols = static_cast<int>(cols);
    // Without --rows the field keeps its own default, which the help describes as the whole file.
    if (parser.isSet(o.rows))
        line.dump.rows = static_cast<int>(rows);
    line.dump.top = top;
    line.dump.tabSize = static_cast<int>(tab);
    line.dump.hideNulls = parser.isSet(o.hideNulls);
    line.dump.utf8 = parser.isSet(o.utf8);
    line.print.landscape = parser.isSet(o.landscape);
    line.print.inColour = parser.isSet(o.inColour);
    return line;
}

// Checks the combination of options before the file and the pattern, so with several mistakes the
// message is about the options. The pattern is only tested for being empty; whether it is good hex
// or a valid expression is not decided here.
CommandLine ParseFind(const QCommandLineParser& parser, const Options& o)
{
    // --utf8 is not in this list because it has a meaning for a search too.
    for (const auto* other : {&o.dump, &o.print, &o.printTo, &o.printPdf, &o.mode, &o.cols, &o.rows, &o.top, &o.tab,
                              &o.bytesPerRow, &o.hideNulls, &o.landscape, &o.inColour, &o.newInstance})
        if (parser.isSet(*other))
            return UsageError("--" + other->names().constFirst().toStdString() + " does not go with --find");
    if (parser.isSet(o.hex) && parser.isSet(o.regex))
        return UsageError("--hex and --regex exclude each other");
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return UsageError("--find takes exactly one FILE");
    CommandLine line;
    line.action = CommandLine::Action::Find;
    const std::string file = ArgumentBytes(files.front());
    if (file == CommandLine::kStandardInput)
        line.standardInput = true;
    else
        line.files.push_back(file);
    line.find.pattern = ArgumentBytes(parser.value(o.find));
    if (line.find.pattern.empty())
        return UsageError("--find takes a PATTERN that is not empty");
    using Kind = PatternOptions::Kind;
    // With both switches refused above, the order of the two tests does not matter; neither of
    // them means a literal pattern.
    line.find.options.kind = parser.isSet(o.hex) ? Kind::Hex : parser.isSet(o.regex) ? Kind::Regex : Kind::Literal;
    line.find.options.ignoreCase = parser.isSet(o.ignoreCase);
    line.find.options.utf8 = parser.isSet(o.utf8);
    line.find.count = parser.isSet(o.count);
    return line;
}

// Adds the destination to what ParseWindow reads, after ruling out a second print switch and
// --dump.
CommandLine ParsePrint(const QCommandLineParser& parser, const Options& o)
{
    // Counts the different switches, not how often each was given: --print twice is still 1,
    // --print with --print-pdf is 2.
    const int switches = int{parser.isSet(o.print)} + int{parser.isSet(o.printTo)} + int{parser.isSet(o.printPdf)};
    if (switches > 1)
        return UsageError("--print, --print-to and --print-pdf exclude each other");
    if (parser.isSet(o.dump))
        return UsageError("--dump and a print switch exclude each other");
    CommandLine line = ParseWindow(parser, o, CommandLine::Action::Print, "a print switch");
    // A usage error from ParseWindow shows as a changed action and must go back as it is, before a
    // target is filled in.
    if (line.action != CommandLine::Action::Print)
        return line;
    // Plain --print needs no branch: the target is Default from the start.
    if (parser.isSet(o.printTo)) {
        line.print.target = PrintOptions::Target::Named;
        line.print.name = ArgumentBytes(parser.value(o.printTo));
    } else if (parser.isSet(o.printPdf)) {
        line.print.target = PrintOptions::Target::Pdf;
        line.print.name = ArgumentBytes(parser.value(o.printPdf));
    }
    return line;
}

} // namespace

// The order of the tests is the order of precedence. Help and version come first and win over any
// other known options, then --find, the print switches and --dump; what remains is a request to
// open windows. Each check for stray options relies on the branches before it having returned.
CommandLine CommandLine::Parse(const std::vector<std::string>& arguments, bool inputGivesData)
{
    QStringList texts;
    for (const std::string& argument : arguments)
        texts.append(ArgumentText(argument));
    QCommandLineParser parser;
    Options o;
    o.AddTo(parser);
    // Fails for an unknown option or a missing value, and does so before help is looked at: --help
    // with a misspelt option is a usage error. Qt expects the program's name as the first text and
    // skips it.
    if (!parser.parse(texts))
        return UsageError(ArgumentBytes(parser.errorText()));
    CommandLine line;
    if (parser.isSet(o.help)) {
        line.action = Action::Help;
        return line;
    }
    if (parser.isSet(o.version)) {
        line.action = Action::Version;
        return line;
    }
    if (parser.isSet(o.find))
        return ParseFind(parser, o);
    // Reached only without --find, so any of these options stands alone here.
    for (const auto* findOnly : {&o.hex, &o.regex, &o.ignoreCase, &o.count})
        if (parser.isSet(*findOnly))
            return UsageError("--" + findOnly->names().constFirst().toStdString() + " belongs with --find");
    if (parser.isSet(o.print) || parser.isSet(o.printTo) || parser.isSet(o.printPdf))
        return ParsePrint(parser, o);
    if (parser.isSet(o.dump))
        return ParseWindow(parser, o, Action::Dump, "--dump");
    // --utf8 and --new-instance are missing from this list because a window takes them, as read
    // just below.
    for (const auto* dumpOnly :
         {&o.mode, &o.cols, &o.rows, &o.top, &o.tab, &o.bytesPerRow, &o.hideNulls, &o.landscape, &o.inColour})
        if (parser.isSet(*dumpOnly))
            return UsageError("--" + dumpOnly->names().constFirst().toStdString() +
                              " belongs with --dump or a print switch");
    line.newInstance = parser.isSet(o.newInstance);
    line.dump.utf8 = parser.isSet(o.utf8);
    // Any number of names is accepted, in the order given and with duplicates kept; a - among them
    // sets the flag while the others still go into files.
    for (const QString& argument : parser.positionalArguments()) {
        std::string file = ArgumentBytes(argument);
        if (file == kStandardInput)
            line.standardInput = true;
        else
            line.files.push_back(std::move(file));
    }
    // A named file wins over redirected input: kelo a.txt in a pipeline opens a.txt and leaves the
    // pipe alone.
    if (line.files.empty() && inputGivesData)
        line.standardInput = true;
    return line;
}

bool InputGivesData(int fd)
{
    struct stat st {};
    // A descriptor that is closed fails in fstat and counts as giving no data.
    if (::isatty(fd) || ::fstat(fd, &st) != 0)
        return false;
    // Tests the kind of descriptor, not its content, so an empty file or a pipe with nothing in it
    // yet also counts, and nothing is read or waited for.
    return S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode);
}

// Written by hand, like HelpText, and not built from Options, so a change to the options or their
// limits has to be repeated in both texts.
std::string CommandLine::UsageText()
{
    return "Usage: kelo [--new-instance] [--utf8] [FILE...]\n"
           "       kelo --dump [--mode raw|hex|text|wrap] [--cols N] [--rows N] [--top OFFSET]\n"
           "                   [--tab N] [--bytes-per-row N] [--hide-nulls] [--utf8] FILE\n"
           "       kelo --print | --print-to PRINTER | --print-pdf OUT.pdf [--mode MODE] [--top OFFSET]\n"
           "                   [--tab N] [--bytes-per-row N] [--hide-nulls] [--utf8] [--landscape]\n"
           "                   [--in-colour] FILE\n"
           "       kelo --find PATTERN [--hex | --regex] [--ignore-case] [--utf8] [--count] FILE\n"
           "       kelo --help | --version\n"
           "A FILE of - is standard input; ./- is a file named -.\n";
}

// Includes UsageText, so the synopsis is kept once. The sample hit line is consistent in itself:
// 0x1a2b is 6699.
std::string CommandLine::HelpText()
{
    return std::string(kVersion) + ": a read-only viewer for text and binary files.\n\n" + UsageText() +
           "\n"
           "  FILE...          open the files, in the running Kelo if there is one\n"
           "  -                as FILE: standard input, read whole by --dump and the print\n"
           "                   switches, and shown by a window of this start's own (the\n"
           "                   other files may still go to the running Kelo). With no FILE, a\n"
           "                   pipe or a file redirected to standard input opens as -\n"
           "  --new-instance   start a Kelo of its own\n"
           "  --dump           print what a window would show of FILE, one line per screen row\n"
           "  --mode MODE      raw, hex, text or wrap (default: the mode Kelo would choose)\n"
           "  --cols N         character columns (default 80)\n"
           "  --rows N         screen rows, header row included (default: the whole file)\n"
           "  --top OFFSET     offset of the top row, decimal or 0x hexadecimal (default 0)\n"
           "  --tab N          tab size (default 8)\n"
           "  --bytes-per-row N\n"
           "                   8, 16 or 32 bytes in each Raw or Hex row, the hex digits in\n"
           "                   groups of 4 (of 8 with 32); default: as many as the columns hold\n"
           "  --hide-nulls     draw NUL bytes as blanks\n"
           "  --utf8           show text as UTF-8 characters in Text and Wrap mode (the windows\n"
           "                   this start opens, the dump, the printed page)\n"
           "  --print          print page 1 of FILE, from the top, on the default printer, and end\n"
           "  --print-to P     the same on the printer named P\n"
           "  --print-pdf OUT  the same into the PDF file OUT\n"
           "  --landscape      print in landscape\n"
           "  --in-colour      print the backgrounds in colour (otherwise in grey)\n"
           "  --find PATTERN   print every hit of PATTERN in FILE, one line each, in the form\n"
           "                   0x1a2b 6699 line 42 length 5: the offset in hexadecimal and in\n"
           "                   decimal, the line it starts on (from 1) and its length in bytes.\n"
           "                   The hits are those grep -o finds: each after the end of the one\n"
           "                   before, so aa in aaaa is 2 hits. PATTERN is bytes to find\n"
           "  --hex            PATTERN is hex bytes, \"de ad be ef\", spaces optional\n"
           "  --regex          PATTERN is a Perl-compatible regular expression (PCRE2): ^ and $\n"
           "                   match at line feeds, empty matches are skipped, a match is found\n"
           "                   whole up to 64 KiB\n"
           "  --ignore-case    letters match in either case (ASCII letters; UTF-8 ones with --utf8)\n"
           "  --utf8           with --find: the pattern matches UTF-8 characters\n"
           "  --count          print the number of hits only\n"
           "  --help           show this help\n"
           "  --version        show the version\n"
           "\n"
           "Exit status: 0 when the viewer ran, or handed its files to the Kelo already running\n"
           "(which reports any file that fails to open); 1 when no file opened or no display\n"
           "was found; 2 for a usage error. --dump and the print switches end with 0 when they\n"
           "did their work, and with 1 and a message when FILE cannot be read or the page cannot\n"
           "be printed (no such printer, no printer installed, an output that cannot be written).\n"
           "--find ends as grep does: 0 when there is a hit, 1 when there is none, 2 with a\n"
           "message for a pattern that does not compile, a usage error or a FILE that cannot be read.\n";
}

// The pointer is to a constant that lives as long as the program; the caller must not free it.
const char* VersionText()
{
    return kVersion;
}

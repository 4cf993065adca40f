#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <cstring>

namespace {

const char* const kVersion = "Kelo Version 1.0 0e26";

std::optional<long long> ParseInteger(const QString& text)
{
    bool ok = false;
    const long long value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                ? text.mid(2).toLongLong(&ok, 16)
                                : text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

struct Options {
    QCommandLineOption dump{"dump", "Print what a window would show of FILE, as text."};
    QCommandLineOption mode{"mode", "Display mode of the dump: raw, hex, text or wrap.", "mode"};
    QCommandLineOption cols{"cols", "Character columns of the dump (default 80).", "N"};
    QCommandLineOption rows{"rows", "Screen rows of the dump, header included (default: the whole file).", "N"};
    QCommandLineOption top{"top", "Offset of the top row of the dump (default 0).", "OFFSET"};
    QCommandLineOption tab{"tab", "Tab size of the dump (default 8).", "N"};
    QCommandLineOption hideNulls{"hide-nulls", "Draw NUL bytes as blanks in the dump."};
    QCommandLineOption newInstance{"new-instance", "Start a Kelo of its own instead of using the running one."};
    QCommandLineOption help{{"h", "help"}, "Show this help."};
    QCommandLineOption version{{"v", "version"}, "Show the version."};

    void AddTo(QCommandLineParser& parser)
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const auto* o : {&dump, &mode, &cols, &rows, &top, &tab, &hideNulls, &newInstance, &help, &version})
            parser.addOption(*o);
    }
};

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
    if (!parser.isSet(option))
        return true;
    const QString text = parser.value(option);
    const auto parsed = ParseInteger(text);
    if (!parsed || *parsed < low || *parsed > high) {
        error = "--" + option.names().constLast().toStdString() + " takes a number from " + std::to_string(low) +
                " to " + std::to_string(high) + ", not '" + text.toStdString() + "'";
        return false;
    }
    value = *parsed;
    return true;
}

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

CommandLine ParseDump(const QCommandLineParser& parser, const Options& o)
{
    CommandLine line;
    line.action = CommandLine::Action::Dump;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return UsageError("--dump takes exactly one FILE");
    line.files.push_back(files.front().toStdString());
    if (parser.isSet(o.mode)) {
        line.dump.mode = ModeNamed(parser.value(o.mode));
        if (!line.dump.mode)
            return UsageError("--mode takes raw, hex, text or wrap, not '" + parser.value(o.mode).toStdString() + "'");
    }
    long long cols = line.dump.cols, rows = 0, top = 0, tab = line.dump.tabSize;
    std::string error;
    if (!ReadBounded(parser, o.cols, 1, 100000, cols, error) || !ReadBounded(parser, o.rows, 1, 1000000, rows, error) ||
        !ReadBounded(parser, o.top, 0, 0x7FFFFFFF, top, error) || !ReadBounded(parser, o.tab, 0, 1000000, tab, error))
        return UsageError(error);
    line.dump.cols = static_cast<int>(cols);
    if (parser.isSet(o.rows))
        line.dump.rows = static_cast<int>(rows);
    line.dump.top = static_cast<std::int32_t>(top);
    line.dump.tabSize = static_cast<int>(tab);
    line.dump.hideNulls = parser.isSet(o.hideNulls);
    return line;
}

} // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    Options o;
    o.AddTo(parser);
    if (!parser.parse(arguments))
        return UsageError(parser.errorText().toStdString());
    CommandLine line;
    if (parser.isSet(o.help)) {
        line.action = Action::Help;
        return line;
    }
    if (parser.isSet(o.version)) {
        line.action = Action::Version;
        return line;
    }
    if (parser.isSet(o.dump))
        return ParseDump(parser, o);
    for (const auto* dumpOnly : {&o.mode, &o.cols, &o.rows, &o.top, &o.tab, &o.hideNulls})
        if (parser.isSet(*dumpOnly))
            return UsageError("--" + dumpOnly->names().constLast().toStdString() + " belongs with --dump");
    line.newInstance = parser.isSet(o.newInstance);
    for (const QString& file : parser.positionalArguments())
        line.files.push_back(file.toStdString());
    return line;
}

std::string CommandLine::UsageText()
{
    return "Usage: kelo [--new-instance] [FILE...]\n"
           "       kelo --dump [--mode raw|hex|text|wrap] [--cols N] [--rows N] [--top OFFSET]\n"
           "                   [--tab N] [--hide-nulls] FILE\n"
           "       kelo --help | --version\n";
}

std::string CommandLine::HelpText()
{
    return std::string(kVersion) +
           ": a read-only viewer for text and binary files.\n\n" + UsageText() +
           "\n"
           "  FILE...          open the files, in the running Kelo if there is one\n"
           "  --new-instance   start a Kelo of its own\n"
           "  --dump           print what a window would show of FILE, one line per screen row\n"
           "  --mode MODE      raw, hex, text or wrap (default: the mode Kelo would choose)\n"
           "  --cols N         character columns (default 80)\n"
           "  --rows N         screen rows, header row included (default: the whole file)\n"
           "  --top OFFSET     offset of the top row, decimal or 0x hexadecimal (default 0)\n"
           "  --tab N          tab size (default 8)\n"
           "  --hide-nulls     draw NUL bytes as blanks\n"
           "  --help           show this help\n"
           "  --version        show the version\n"
           "\n"
           "Exit status: 0 when the viewer ran, or handed its files to the Kelo already running\n"
           "(which reports any file that fails to open); 1 when no file opened or no display\n"
           "was found; 2 for a usage error. --dump ends with 1 when FILE cannot be read.\n";
}

bool RunsWithoutDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        for (const char* word : {"--dump", "-dump", "--help", "-help", "-h", "--version", "-version", "-v"})
            if (std::strcmp(a, word) == 0)
                return true;
    }
    return false;
}

const char* VersionText()
{
    return kVersion;
}

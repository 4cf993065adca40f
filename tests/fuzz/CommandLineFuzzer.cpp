// Fuzzes the command line: the input is the arguments after the program's
// name, each ended by a NUL as in the process's own argument block, so any
// bytes but NUL (empty arguments, "--", "-", text that is not UTF-8) reach the
// parser. The first byte says whether standard input brings data. A failed
// check aborts, so the fuzzer keeps the input.

#include "app/CommandLine.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An ordinary function rather than assert, so the checks also run in builds that define NDEBUG.
// The text names the rule that should hold, and it goes to standard error before the abort so the
// report says which one failed.
void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Every field of a parsed line, to compare two of them.
std::string Describe(const CommandLine& line)
{
    // CheckLine and the determinism check compare lines only through this text. A field added to
    // CommandLine but not here would go unnoticed by both.
    std::string text = std::to_string(static_cast<int>(line.action)) + '|' + line.error + '|';
    for (const std::string& file : line.files)
        text += file + '\x01';
    const DumpOptions& d = line.dump;
    // An unset mode or row count is written as "-", which no number from std::to_string equals, so
    // unset never compares equal to a value.
    text += '|' + std::to_string(line.standardInput) + std::to_string(line.newInstance) + '|' +
            (d.mode ? std::to_string(static_cast<int>(*d.mode)) : "-") + '|' + std::to_string(d.cols) + '|' +
            (d.rows ? std::to_string(*d.rows) : "-") + '|' + std::to_string(d.top) + '|' + std::to_string(d.tabSize) +
            '|' + std::to_string(d.hideNulls) + std::to_string(d.utf8) + '|' + std::to_string(d.bytesPerRow) + '|';
    const PrintOptions& p = line.print;
    text += std::to_string(static_cast<int>(p.target)) + p.name + '|' + std::to_string(p.landscape) +
            std::to_string(p.inColour) + '|';
    const FindOptions& f = line.find;
    text += f.pattern + '|' + std::to_string(static_cast<int>(f.options.kind)) + std::to_string(f.options.ignoreCase) +
            std::to_string(f.options.utf8) + std::to_string(f.count);
    return text;
}

// The search starts after the program's name, so the list must hold at least that one element.
bool IsArgument(const std::vector<std::string>& arguments, const std::string& text)
{
    return std::find(arguments.begin() + 1, arguments.end(), text) != arguments.end();
}

// Whether the text is an argument, or the value after the first '=' of one
// ("--print-to=NAME").
bool IsArgumentOrValue(const std::vector<std::string>& arguments, const std::string& text)
{
    return IsArgument(arguments, text) ||
           std::any_of(arguments.begin() + 1, arguments.end(), [&](const std::string& a) {
               // Only the first '=' splits: "--print-to=a=b" has the value "a=b", and an argument
               // ending in its first '=' has an empty value.
               const auto equals = a.find('=');
               return equals != std::string::npos && a.compare(equals + 1, std::string::npos, text) == 0;
           });
}

// The number an option's text spells: surrounding blanks aside, decimal digits
// with an optional sign, or 0x and hexadecimal digits; none otherwise or when
// it does not fit.
std::optional<long long> Number(const std::string& bytes)
{
    // Bytes that are not UTF-8 become replacement characters here, which the digit loop then
    // refuses.
    const std::string text =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed().toStdString();
    // A view into text, so dropping a prefix or a sign copies nothing; text has to outlive it.
    std::string_view digits = text;
    // A bare "0x" is too short to count as hexadecimal and is refused as decimal at its 'x'. The
    // sign is looked for only when this is false, so "-0x10" is refused as well.
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    bool negative = false;
    if (hex)
        digits.remove_prefix(2);
    else if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // Reached by empty text, by blanks alone and by a sign with nothing after it.
    if (digits.empty())
        return std::nullopt;
    unsigned long long magnitude = 0;
    const unsigned base = hex ? 16 : 10;
    for (const char c : digits) {
        // 99 is above both bases, so the test below refuses any other character; a letter gives at
        // least 10, which decimal refuses too.
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : 99;
        // Tests for overflow before multiplying. In decimal, after 1844674407370955161 the digit 5
        // still fits 64 bits, while 6 lowers the quotient to 1844674407370955160 and is refused.
        if (digit >= static_cast<int>(base) || magnitude > (~0ULL - digit) / base)
            return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    constexpr unsigned long long kMost = 9223372036854775807ULL;
    // The negative range reaches one further: 9223372036854775808 is taken only with a minus sign.
    if (magnitude > kMost + (negative ? 1 : 0))
        return std::nullopt;
    // Negated while unsigned, because the magnitude of the least long long has no positive long
    // long to negate.
    return negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
}

// The number options of --dump, with their bounds and where the value lands.
struct NumberOption {
    const char* name;
    long long least;
    long long most;
    // A further test for values the bounds alone would let through; null when the bounds decide.
    bool (*fits)(long long);
    long long (*read)(const DumpOptions&);
};

// The first input byte picks an entry by its index, so reordering the table changes what saved
// inputs test. Rows left unset read as -1, outside their bounds, so a dump that lost the option
// fails the comparison. For --bytes-per-row, 24 is within 8 to 32 but is refused by the extra
// test.
const NumberOption kNumbers[] = {
    {"--cols", 1, 100000, nullptr, [](const DumpOptions& d) -> long long { return d.cols; }},
    {"--rows", 1, 1000000, nullptr, [](const DumpOptions& d) -> long long { return d.rows.value_or(-1); }},
    {"--top", 0, 9223372036854775807LL, nullptr, [](const DumpOptions& d) -> long long { return d.top; }},
    {"--tab", 0, 1000000, nullptr, [](const DumpOptions& d) -> long long { return d.tabSize; }},
    {"--bytes-per-row", 8, 32, [](long long n) { return n == 8 || n == 16 || n == 32; },
     [](const DumpOptions& d) -> long long { return d.bytesPerRow; }},
};

void CheckLine(const CommandLine& line, const std::vector<std::string>& arguments, bool inputGivesData)
{
    using Action = CommandLine::Action;
    if (line.action == Action::UsageError) {
        Check(!line.error.empty(), "a usage error says what is wrong");
        // A default line with only the action and error filled in: options read before the bad
        // argument must leave no trace in the result.
        CommandLine bare;
        bare.action = Action::UsageError;
        bare.error = line.error;
        Check(Describe(line) == Describe(bare), "a usage error sets nothing else");
        return;
    }
    Check(line.error.empty(), "only a usage error carries an error");
    const DumpOptions& d = line.dump;
    Check(d.cols >= 1 && d.cols <= 100000, "the columns are within their bounds");
    Check(!d.rows || (*d.rows >= 1 && *d.rows <= 1000000), "the rows are within their bounds");
    Check(d.top >= 0, "the top is not negative");
    Check(d.tabSize >= 0 && d.tabSize <= 1000000, "the tab size is within its bounds");
    // Zero passes here although CheckNumber expects a typed 0 to be refused, since the option's
    // least value is 8.
    Check(d.bytesPerRow == 0 || d.bytesPerRow == 8 || d.bytesPerRow == 16 || d.bytesPerRow == 32,
          "the bytes per row are a fixed width or the fit");
    for (const std::string& file : line.files) {
        Check(file != CommandLine::kStandardInput, "\"-\" is standard input, never a file");
        Check(IsArgument(arguments, file), "every file is one of the arguments, byte for byte");
    }
    // The flag adds 0 or 1, so one file without standard input passes, as does standard input
    // alone; both together or neither fail.
    if (line.action == Action::Dump || line.action == Action::Print || line.action == Action::Find)
        Check(line.files.size() + line.standardInput == 1, "a dump, a print or a find has exactly one FILE");
    if (line.action == Action::Open && line.standardInput)
        Check(IsArgument(arguments, CommandLine::kStandardInput) || (line.files.empty() && inputGivesData),
              "standard input is read when named, or when it brings data and no file is named");
    if (line.action == Action::Find)
        Check(!line.find.pattern.empty() && IsArgumentOrValue(arguments, line.find.pattern),
              "the pattern is one of the arguments");
    if (line.print.target != PrintOptions::Target::Default)
        Check(line.action == Action::Print && IsArgumentOrValue(arguments, line.print.name),
              "a printer or a PDF file is one of the arguments");
}

// Arguments that are no options: all of them are files, in their order.
void CheckPlainFiles(const CommandLine& line, const std::vector<std::string>& arguments, bool inputGivesData)
{
    // Any leading dash, "-" included, leaves the line to CheckLine. An empty argument has none, so
    // it is expected among the files.
    if (std::any_of(arguments.begin() + 1, arguments.end(), [](const std::string& a) { return a.starts_with('-'); }))
        return;
    Check(line.action == CommandLine::Action::Open, "plain arguments open files");
    Check(line.files == std::vector<std::string>(arguments.begin() + 1, arguments.end()),
          "plain arguments are the files, in their order");
    Check(line.standardInput == (line.files.empty() && inputGivesData), "standard input only when no file is named");
}

// A number option of a dump with any text: taken exactly when the text spells
// a number within the option's bounds, and then as that number.
void CheckNumber(const NumberOption& option, const std::string& text)
{
    // Both spellings, "--cols 80" and "--cols=80", must give the same outcome.
    for (const bool joined : {false, true}) {
        std::vector<std::string> arguments = {"kelo", "--dump"};
        if (joined)
            arguments.push_back(std::string(option.name) + '=' + text);
        else
            arguments.insert(arguments.end(), {option.name, text});
        // A dump needs exactly one FILE; supplying it leaves the number as the only reason for a
        // usage error.
        arguments.emplace_back("file");
        const CommandLine line = CommandLine::Parse(arguments);
        const std::optional<long long> n = Number(text);
        // For --cols, " 0x50 " spells 80 and must be taken as 80, while "0" and "100001" must be
        // refused.
        const bool fits = n && *n >= option.least && *n <= option.most && (!option.fits || option.fits(*n));
        if (!fits) {
            Check(line.action == CommandLine::Action::UsageError, "a number option refuses what is not in bounds");
            continue;
        }
        Check(line.action == CommandLine::Action::Dump, "a number option takes what is in bounds");
        Check(option.read(line.dump) == *n, "a number option takes the number its text spells");
    }
}

// Both texts are kept from before the first input and compared after each one, so a parse that
// altered them would show.
const std::string kHelp = CommandLine::HelpText();
const std::string kUsage = CommandLine::UsageText();

} // namespace

// The entry point libFuzzer looks up by its C name. It is called many times in one process, so
// state left behind by one parse can reach the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    // The low bit is the standard input flag and the other seven bits pick the number option: 5
    // means input brings data and entry 2, --top. From 10 up no entry matches and that check is
    // skipped.
    const bool inputGivesData = (input[0] & 1) != 0;
    const int numberOption = input[0] >> 1;
    const std::string rest(reinterpret_cast<const char*>(input + 1), size - 1);
    std::vector<std::string> arguments = {"kelo"};
    for (size_t from = 0; from < rest.size();) {
        // Without a further NUL, find gives npos and the minimum ends the argument at the end of
        // the input. "a\0\0b" gives "a", "" and "b"; a final NUL ends its argument without
        // starting another.
        const size_t end = std::min(rest.find('\0', from), rest.size());
        arguments.push_back(rest.substr(from, end - from));
        from = end + 1;
    }
    const CommandLine line = CommandLine::Parse(arguments, inputGivesData);
    CheckLine(line, arguments, inputGivesData);
    CheckPlainFiles(line, arguments, inputGivesData);
    // Parsing the same arguments again exposes results that depend on state kept between calls.
    Check(Describe(CommandLine::Parse(arguments, inputGivesData)) == Describe(line), "parsing is deterministic");
    // The first argument, as the value of one number option.
    if (numberOption < static_cast<int>(std::size(kNumbers)) && arguments.size() > 1)
        CheckNumber(kNumbers[numberOption], arguments[1]);
    Check(CommandLine::HelpText() == kHelp && CommandLine::UsageText() == kUsage, "the help stays the same");
    return 0;
}
